/*
 * Checks the device facts, the URL opener and the clipboard against real files, environment
 * variables and a child process. The opener, the environment and the clipboard belong to the whole
 * process, so what one test sets the next one would see. The tests that replace the opener or
 * change the locale variables therefore put them back before they end.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/read_file.h"
#include "engine/device/clipboard.h"
#include "engine/device/device_info.h"
#include "engine/device/url_opener.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/util/poll_until.h"

namespace lantern::device {
namespace {

namespace fs = std::filesystem;

// Each test's own folder, removed afterwards.
using TempDir = prefs::testing::TempFolder;

TEST(DeviceInfo, OsDescriptionNamesTheSystemFirstAndItsVersionThird) {
  std::string d = OperatingSystemDescription();
  std::vector<std::string> words;
  std::string w;
  // The added space ends the last word, so it is pushed like the others; runs of spaces yield no
  // empty words.
  for (char c : d + " ") {
    if (c == ' ') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  ASSERT_GE(words.size(), 3u) << d;
  EXPECT_EQ(words[0], "Linux");
  EXPECT_EQ(words[1], "OS");
  EXPECT_NE(words[2].find_first_of("0123456789"), std::string::npos) << d;
}

TEST(DeviceInfo, ModelComesFromTheProductNameOrUname) {
  TempDir dir{"dev"};
  std::ofstream(dir.path() / "product_name") << "  ThinkPad X1 Carbon \n";
  EXPECT_EQ(DeviceModel(dir.path() / "product_name"), "ThinkPad X1 Carbon");
  // A missing file reads as an empty name, which sends DeviceModel to uname; rfind with position 0
  // tests for a prefix.
  std::string fallback = DeviceModel(dir.path() / "missing");
  EXPECT_EQ(fallback.rfind("Linux ", 0), 0u) << fallback;
}

TEST(DeviceInfo, UniqueIdIsCreatedOnceAndKept) {
  TempDir dir{"dev"};
  // The "data" folder does not exist yet, so this call also covers creating it.
  std::string id = DeviceUniqueId(dir.path() / "data");
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(DeviceUniqueId(dir.path() / "data"), id);
  TempDir other{"dev"};
  EXPECT_NE(DeviceUniqueId(other.path()), id) << "each install has its own";
  // Only the id file is left behind.
  size_t files = 0;
  // Would also find a "device_id.XXXXXX" temporary file that was not unlinked.
  for (auto& e : fs::directory_iterator(dir.path() / "data")) {
    ++files;
    EXPECT_EQ(e.path().filename(), "device_id");
  }
  EXPECT_EQ(files, 1u);

  // Seven letters fail the 32-digit check, so the next call must warn, replace the file and return
  // a new id, which the call after it reads back.
  std::ofstream(dir.path() / "data" / "device_id", std::ios::trunc) << "garbage";
  LogCapture log;
  std::string fresh = DeviceUniqueId(dir.path() / "data");
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, id);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "device_id"));
  EXPECT_EQ(DeviceUniqueId(dir.path() / "data"), fresh);
}

TEST(DeviceInfo, LanguageFromLocale) {
  struct Case {
    const char* locale;
    SystemLanguage lang;
  };
  // The rows cover a codeset and modifier being cut off, upper case, both separators, and a script
  // that comes before a territory. "zh" alone names neither script nor territory and falls through
  // to English.
  const Case cases[] = {
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh_MO.Big5@x", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"ZH_sg", SystemLanguage::ChineseSimplified},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::English},
      {"ja_JP.UTF-8", SystemLanguage::English},
      {"en_US.UTF-8", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"", SystemLanguage::English},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.lang) << c.locale;
}

TEST(DeviceInfo, SystemLanguageFollowsLcAllThenLcMessagesThenLang) {
  // An unset variable is remembered as "" and later restored as set but empty, which
  // GetSystemLanguage treats alike.
  auto keep = [](const char* v) { return std::string(std::getenv(v) ? std::getenv(v) : ""); };
  std::string all = keep("LC_ALL"), msg = keep("LC_MESSAGES"), lang = keep("LANG");
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
  ::setenv("LANG", "zh_CN.UTF-8", 1);
  // The empty LC_ALL is passed over, and LC_MESSAGES (zh_TW) wins over LANG (zh_CN).
  EXPECT_EQ(GetSystemLanguage(), SystemLanguage::ChineseTraditional);
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  // Japanese is not supported, yet LC_ALL still decides: the result is English, not the Chinese of
  // the variables after it.
  EXPECT_EQ(GetSystemLanguage(), SystemLanguage::English);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  EXPECT_EQ(GetSystemLanguage(), SystemLanguage::ChineseSimplified);
  ::setenv("LC_ALL", all.c_str(), 1);
  ::setenv("LC_MESSAGES", msg.c_str(), 1);
  ::setenv("LANG", lang.c_str(), 1);
}

TEST(UrlOpener, OnlyWebUrlsReachTheOpenerUnchanged) {
  std::vector<std::string> opened;
  // The lambda holds a reference to `opened`, so the opener must be reset before this test
  // returns.
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(OpenUrl("https://store.example.test/app?id=1&x=a b;$(id)"));
  EXPECT_TRUE(OpenUrl("HTTP://127.0.0.1:3200/"));
  for (const char* bad : {"file:///etc/passwd", "-h", "--help https://x", "javascript:alert(1)", "https://",
                          "https://a\nb", ""}) {
    EXPECT_FALSE(OpenUrl(bad)) << bad;
  }
  SetUrlOpener({});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.test/app?id=1&x=a b;$(id)",
                                              "HTTP://127.0.0.1:3200/"}));
}

TEST(UrlOpener, SystemOpenerPassesTheUrlAsOneArgumentWithoutAShell) {
  TempDir dir{"dev"};
  fs::path out = dir.path() / "args.txt";
  fs::path fake = dir.path() / "fake-open";
  std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
                      << out.string() << ".tmp\" \"" << out.string() << "\"\n";
  ::chmod(fake.c_str(), 0755);
  // A shell would split this at the space and the semicolon, run touch and expand $(id). A count
  // of 1, the unchanged text and no "pwned" file show that none of that happened.
  const std::string url = "https://x.test/a b;touch " + (dir.path() / "pwned").string() + " $(id)";
  ASSERT_TRUE(SystemOpenUrl(url, fake.c_str()));
  // SystemOpenUrl returns without waiting for the program, so the output may appear only later.
  PollUntil([&] { return fs::exists(out); });
  EXPECT_EQ(ReadFileText(out), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
}

TEST(Clipboard, KeepsTextWithOrWithoutVideo) {
  GetClipboard().SetText("link code 1234");
  EXPECT_EQ(GetClipboard().GetText(), "link code 1234");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    // Non-ASCII UTF-8 text, to check that the bytes survive the trip. SetText stores its own copy
    // even when SDL takes the text, so it can still be read after video shuts down.
    GetClipboard().SetText("\xe5\xaf\x86 5678");
    EXPECT_EQ(GetClipboard().GetText(), "\xe5\xaf\x86 5678");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  EXPECT_EQ(GetClipboard().GetText(), "\xe5\xaf\x86 5678");
}

}  // namespace
}  // namespace lantern::device
