/*
 * Gives a test a directory of its own under the system's temporary directory, made by the
 * constructor and removed by the destructor. The other methods resolve their names below it
 * through path().
 */
#include "sandbox.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace cardtag::e2e {

Sandbox::Sandbox() {
  std::random_device seed;
  std::mt19937_64 rng(seed());
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = base / ("cardtag-e2e-" + std::to_string(rng() % 1'000'000'000));
    std::error_code error;
    // Returns false when the directory already exists, so one left by another run is never taken
    // over; the next attempt draws a new number.
    if (fs::create_directory(dir, error)) {
      dir_ = dir.generic_string();
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be made under " + base.string());
}

Sandbox::~Sandbox() {
  // Whatever a test made unreadable or read-only is opened again first.
  std::error_code error;
  // Needed before the walk, which cannot list a directory its owner may not read.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(dir_, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    // permissions() follows links, so changing one would alter a target that may lie outside the
    // sandbox.
    if (!it->is_symlink(error))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(dir_, error);
}

void Sandbox::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

void Sandbox::mkdir(const std::string& name) const {
  std::error_code error;
  fs::create_directory(path(name), error);
}

std::string Sandbox::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Sandbox::exists(const std::string& name) const {
  std::error_code error;
  // The link itself is examined, so a dangling one still counts as existing.
  return fs::exists(fs::symlink_status(path(name), error));
}

void Sandbox::chmod(const std::string& name, int mode) const {
  std::error_code error;
  fs::permissions(path(name), static_cast<fs::perms>(mode), fs::perm_options::replace, error);
}

}  // namespace cardtag::e2e
