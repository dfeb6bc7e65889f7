#pragma once
#include "media/graphic/picture.hpp"
