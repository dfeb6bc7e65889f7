// The other users the tests of shared files run as (through setpriv): they
// need no accounts, only their ids, and share the group "team".
#pragma once

#include <sys/types.h>

#include <string>

namespace vt::test {

inline constexpr uid_t kAlice = 2101;
inline constexpr uid_t kBob = 2102;
inline constexpr uid_t kCarol = 2103;
inline constexpr gid_t kTeam = 2200;
// setpriv's options for each, the team among their groups.
inline const std::string kAliceIds = "--reuid=2101 --regid=2101 --groups=2101,2200";
inline const std::string kBobIds = "--reuid=2102 --regid=2102 --groups=2102,2200";
inline const std::string kCarolIds = "--reuid=2103 --regid=2103 --groups=2103,2200";

}  // namespace vt::test
