/*
 * Checks how the data folder is chosen from XDG_DATA_HOME and HOME. Each row sets or unsets both
 * variables for one loop pass, compares the folder and the db_dtw path below it, and then gets the
 * old environment back.
 */
#include "platform/user_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace korvel {
namespace {

// Sets (or unsets, for nullopt) an environment variable for one scope and restores it after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used below
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserDataFolder, FollowsTheXdgRuleAndIgnoresARelativeDataHome) {
  struct Case {
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string folder;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/korvel"},
      {std::nullopt, "/home/me", "/home/me/.local/share/korvel"},
      {"", "/home/me", "/home/me/.local/share/korvel"},          // empty counts as unset
      {"relative/dir", "/home/me", "/home/me/.local/share/korvel"},  // not absolute: ignored
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "not/absolute", ""},
  };
  for (const Case& c : cases) {
    ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(UserDataFolder(), c.folder) << c.xdgDataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
    // Without a data folder this path is empty too, not "/db_dtw" at the file system's root.
    EXPECT_EQ(UserDtwFolder(), c.folder.empty() ? "" : c.folder + "/db_dtw");
  }
}

}  // namespace
}  // namespace korvel
