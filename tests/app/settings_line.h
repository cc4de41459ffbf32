#pragma once
#include <array>
#include <string>

namespace kelvora::test {

inline constexpr const char* kT = "#TRUE#";
inline constexpr const char* kF = "#FALSE#";

// A dsetSystem.ini line: four 3711A channels at 10 A, 200 W, PC control, CC 2.5 A,
// end voltage 10.5, addresses 0 to 3, 9600 baud, 1 s samples, 250 ms polls; the
// port and the two switches of each channel as given.
inline std::string settingsLine(const std::string& comPort, std::array<const char*, 4> useCom,
                                std::array<const char*, 4> sync) {
  std::string line =
      "1,1,1,1,10,10,10,10,200,200,200,200,#TRUE#,#TRUE#,#TRUE#,#TRUE#,1,1,1,1,2.5,2.5,2.5,2.5,"
      "10.5,10.5,10.5,10.5," +
      comPort + ",1,0,1,2,3,1,250";
  for (const char* f : useCom) line += std::string(",") + f;
  for (const char* f : sync) line += std::string(",") + f;
  return line + "\r\n";
}

}  // namespace kelvora::test
