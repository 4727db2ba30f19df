/*
 * Passes the arguments after the program name to LokaTool and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/loka/LokaTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  kst::LokaTool tool(std::cout, std::cerr);
  return tool.Run(args);
}
