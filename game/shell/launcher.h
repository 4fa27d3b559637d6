// Starts the game: deployment settings, folders, the scene source, the base
// scene with the long-lived services, and the loop (window, headless, or a
// script).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct LaunchOptions {
  bool headless = false;
  bool virtualClock = false;
  std::string dataDir;     // the user's documents folder
  std::string configDir;   // the user's settings folder ($XDG_CONFIG_HOME or ~/.config)
  std::string contentDir;  // the built-in content folder
  std::string script;      // a script file for the driver
  std::string record;      // writes the session as a script here
  std::string settingsFile;
  std::string server, patchServer, storeUrl, certCode;
  std::optional<int32_t> seed;  // --seed N: repeatable random draws
  double maxSeconds = 0;        // headless without a script: stop after this many seconds (0: never)
};

// Parses the command line; on an error returns false with a message.
bool ParseLaunchOptions(int argc, char** argv, LaunchOptions& out, std::string& error);
std::string LaunchUsage();

// The settings file read when no --settings is given:
// <configDir>/Quillfen/Project_Lantern/settings.json. It lives apart from
// the data folder, so nothing a download writes can become settings.
std::string DefaultSettingsFile(const LaunchOptions& opt);

// Reads the settings file (JSON: "server", "patch_server", "store_url",
// "cert_code", "max_bundle_bytes") and then the flags, which win, into
// Define::Project.
bool ApplyDeploymentSettings(const LaunchOptions& opt, std::string& error);

// Brings up the folders, the scene source and the base scene.
bool BootGame(const LaunchOptions& opt, std::string& error);

// Runs the game until it quits or the script ends; the process exit code.
int RunGame(const LaunchOptions& opt);
