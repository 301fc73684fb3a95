// Reads CTest's test list (ctest --show-only=json-v1) from standard input and names every test
// that has no TIMEOUT property of its own; exits 1 when there is one, 2 when the list cannot be
// read.

#include <iostream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

int main() {
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_object() || !list.contains("tests") || !list["tests"].is_array()) {
    std::cerr << "timeout check: not a CTest test list\n";
    return 2;
  }
  int missing = 0;
  for (const nlohmann::json& test : list["tests"]) {
    bool bounded = false;
    if (test.contains("properties") && test["properties"].is_array()) {
      for (const nlohmann::json& property : test["properties"]) {
        if (property.value("name", "") == "TIMEOUT" && property.contains("value") && property["value"].is_number() &&
            property["value"].get<double>() > 0) {
          bounded = true;
        }
      }
    }
    if (!bounded) {
      std::cerr << "no TIMEOUT: " << test.value("name", "?") << "\n";
      ++missing;
    }
  }
  std::cout << list["tests"].size() << " tests, " << missing << " without a TIMEOUT\n";
  return missing == 0 ? 0 : 1;
}
