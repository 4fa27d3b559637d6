// One request to the game server (`PacketA`) and the builders that make each
// request with its envelope and fields.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class PacketA {
 public:
  std::vector<std::pair<std::string, std::string>> form;
  std::string gateway;
  std::function<void(const std::string&)> callback;

  void AddField(const std::string& name, const std::string& value) { form.emplace_back(name, value); }
  void AddField(const std::string& name, int value) { form.emplace_back(name, std::to_string(value)); }
  // The value of a form field, or "" when absent.
  std::string Field(const std::string& name) const;
};

class Packet {
 public:
  using Callback = std::function<void(const std::string&)>;
  // A request with the envelope fields "ctrl", "cert_code", "svn", "udid" first.
  static PacketA CreatePacket(const std::string& ctrl, const std::string& gateway, Callback callback);

  static PacketA SetManName(const std::string& manname, Callback cb);
  static PacketA CancelDelAccount(Callback cb);
  static PacketA GetAllItem(Callback cb);
  static PacketA GetAllStage(Callback cb);
  static PacketA UnlockStage(int stage_id, Callback cb);
};
