/*
 * Checks the protected store against real files in a temporary folder, reading back through fresh
 * instances, the raw database and the captured log. The first test follows one secret through
 * writing, reopening and deletion, and searches the files and the log for its plain text. The
 * second copies a sealed value to another name and then spoils the key file, expecting defaults
 * and warnings rather than wrong data.
 */
#include "engine/prefs/protected_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/log/log.h"
#include "engine/prefs/key_value_store.h"
#include "engine/prefs/prefs_test_util.h"

namespace lantern::prefs {
namespace {

using testing::TempFolder;

TEST(ProtectedStore, SecretsNeverReachDiskOrLogInTheClear) {
  TempFolder dir("ps");
  const std::string secret = "Tr4nsfer-S3cret!";
  LogCapture log;
  {
    ProtectedStore ps(dir.path());
    EXPECT_EQ(ps.GetString("Password", ""), "");
    // The overwritten value contains the secret too, so the file search also catches remains of
    // the earlier write.
    EXPECT_TRUE(ps.SetString("Password", "first-" + secret));
    EXPECT_TRUE(ps.SetString("Password", secret));
    EXPECT_EQ(ps.GetString("Password"), secret);
  }
  ProtectedStore ps(dir.path());
  EXPECT_TRUE(ps.HasKey("Password"));
  EXPECT_EQ(ps.GetString("Password"), secret);

  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "protected.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (auto& [name, bytes] : dir.Contents()) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << name;
    EXPECT_EQ(bytes.find("S3cr3t"), std::string::npos) << name;
  }
  for (auto& line : log.Texts()) EXPECT_EQ(line.find("S3cret"), std::string::npos) << line;

  EXPECT_TRUE(ps.DeleteKey("Password"));
  EXPECT_FALSE(ps.HasKey("Password"));
  EXPECT_EQ(ps.GetString("Password", "dflt"), "dflt");
}

TEST(ProtectedStore, ALostKeyOrAMovedValueReadsAsAbsent) {
  TempFolder dir("ps");
  {
    ProtectedStore ps(dir.path());
    ASSERT_TRUE(ps.SetString("Password", "one"));
    ASSERT_TRUE(ps.SetString("Other", "two"));
  }
  {
    // A sealed value copied under another name does not open there.
    KeyValueStore raw(dir.path(), "protected.sqlite");
    raw.SetString("Other", raw.GetString("Password"));
    ProtectedStore ps(dir.path());
    LogCapture log;
    // The key is right, so the bytes decrypt to "Password", a zero byte and "one"; the name check
    // then rejects them, because "Passw" is not "Other".
    EXPECT_EQ(ps.GetString("Other", "none"), "none");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be decrypted"));
    EXPECT_EQ(ps.GetString("Password"), "one");
  }
  // A key file that is not a key is set aside; old secrets are gone, new
  // ones work.
  std::ofstream(dir.path() / "protected.key", std::ios::trunc) << "short";
  LogCapture log;
  ProtectedStore ps(dir.path());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "set aside"));
  // The row is still there, but it was sealed under the old key and fails authentication under the
  // new one.
  EXPECT_EQ(ps.GetString("Password", "none"), "none");
  EXPECT_TRUE(ps.SetString("Password", "three"));
  EXPECT_EQ(ps.GetString("Password"), "three");
}

}  // namespace
}  // namespace lantern::prefs
