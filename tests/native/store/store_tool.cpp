// A tiny stand-alone user of the store, so tests can run one store operation
// in a process of its own and kill or starve it at any system call.
//   store_tool save <snapshot.json>   save the snapshot held by the file
//   store_tool load                   print "SNAPSHOT <json>" or "ERROR <text>"
//   store_tool reset
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bridge/json_writer.hpp"
#include "store/app_store.hpp"
#include "store/store_error.hpp"

namespace {

int fail(const std::string& text) {
  std::cout << "ERROR " << text << std::endl;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  spdlog::set_default_logger(spdlog::stderr_logger_st("store_tool"));
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "save" && argc == 3) {
      std::ifstream in(argv[2], std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      pellow::store::save_app_store(pellow::Json::parse(text.str()));
      std::cout << "SAVED" << std::endl;
      return 0;
    }
    if (command == "load" && argc == 2) {
      const auto response = pellow::store::load_app_store();
      std::cout << "SNAPSHOT " << pellow::write_json(response.snapshot) << std::endl;
      return 0;
    }
    if (command == "reset" && argc == 2) {
      pellow::store::reset_app_store();
      std::cout << "RESET" << std::endl;
      return 0;
    }
  } catch (const pellow::store::StoreError& e) {
    return fail(e.what());
  }
  std::cerr << "usage: store_tool save <snapshot.json> | load | reset" << std::endl;
  return 1;
}
