#pragma once
// A deliberate upward include: media may not use the document library.
#include "document/model/document.hpp"
