/*
 * Gives each test a fresh temporary root holding data, program/DefaultData and outside folders,
 * and points XDG_DATA_HOME and TALMI_PROGRAM_DIR at the first two while the object lives. The
 * destructor restores both variables to their earlier value or unset state and removes the whole
 * tree, so a test must create a TempDataFolder before it computes any data or default path.
 * WriteText, ReadText and Parse are small file and JSON helpers used alongside it.
 */
#pragma once
// A private data folder and program folder per test, and small file helpers.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_paths.h"

namespace talmi::test {

namespace fs = std::filesystem;

class TempDataFolder {
 public:
  TempDataFolder() {
    std::string tmpl = (fs::temp_directory_path() / "talmi-profiles-XXXXXX").string();
    // mkdtemp replaces the X run in place with a unique name and creates the directory;
    // std::string::data is writable here.
    char* made = ::mkdtemp(tmpl.data());
    root_ = made ? made : "";
    fs::create_directories(root_ + "/data");
    fs::create_directories(root_ + "/program/DefaultData");
    fs::create_directories(root_ + "/outside");
    Save("XDG_DATA_HOME", oldData_);
    Save("TALMI_PROGRAM_DIR", oldProgram_);
    ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    ::setenv("TALMI_PROGRAM_DIR", (root_ + "/program").c_str(), 1);
  }
  ~TempDataFolder() {
    Restore("XDG_DATA_HOME", oldData_);
    Restore("TALMI_PROGRAM_DIR", oldProgram_);
    // The error_code overload keeps remove_all from throwing inside the destructor.
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  // Copying is deleted because each copy's destructor would restore the environment and remove the
  // same tree again.
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const std::string& Root() const { return root_; }
  std::string DefaultFolder() const { return root_ + "/program/DefaultData/"; }
  std::string Outside() const { return root_ + "/outside/"; }
  std::string UserFolder() const { return root_ + "/data/TALMI KT-380 Device/"; }

  // Copies a shipped file from the source tree into this program folder.
  void InstallShipped(const std::string& name) const {
    const fs::path shipped = fs::path(TestSourceDir()) / "DefaultData" / name;
    fs::copy_file(shipped, DefaultFolder() + name, fs::copy_options::overwrite_existing);
  }

 private:
  // Env tells an unset variable apart from one set to an empty string, so Restore can unset it
  // again.
  struct Env {
    bool set = false;
    std::string value;
  };
  static void Save(const char* name, Env& env) {
    const char* v = std::getenv(name);
    env.set = v != nullptr;
    if (v) env.value = v;
  }
  static void Restore(const char* name, const Env& env) {
    if (env.set) {
      ::setenv(name, env.value.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::string root_;
  Env oldData_;
  Env oldProgram_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  // Parent folders are created first, and trunc replaces any earlier content.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline Json::Value Parse(const std::string& text) {
  Json::CharReaderBuilder b;
  Json::Value v;
  std::string errs;
  std::istringstream in(text);
  // On a parse error a null Value comes back, so callers compare against that instead of reading
  // errs.
  if (!Json::parseFromStream(b, in, &v, &errs)) return Json::Value();
  return v;
}

}  // namespace talmi::test
