#pragma once
#include <string>
#include <vector>

namespace kelvora::test {

// The argv or envp form of a list of strings for execve: pointers into them,
// ended by a null pointer. The strings must outlive the pointers.
inline std::vector<char*> execPointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace kelvora::test
