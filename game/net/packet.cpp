#include "game/net/packet.h"

#include "engine/log/log.h"
#include "game/shell/system_data.h"

std::string PacketA::Field(const std::string& name) const {
  for (auto& [k, v] : form)
    if (k == name) return v;
  return {};
}

PacketA Packet::CreatePacket(const std::string& ctrl, const std::string& gateway, Callback callback) {
  PacketA p;
  p.gateway = gateway;
  p.callback = std::move(callback);
  p.AddField("ctrl", ctrl);
  p.AddField("cert_code", SystemData::Cert_Code);
  p.AddField("svn", "1.5");
  p.AddField("udid", SystemData::DeviceUDID);
  lantern::Log::Info("Create packet ctrl:" + ctrl + " Gateway:" + gateway);
  return p;
}

PacketA Packet::SetManName(const std::string& manname, Callback cb) {
  PacketA p = CreatePacket("setmanname", "setmanname", std::move(cb));
  p.AddField("manname", manname);
  return p;
}

PacketA Packet::CancelDelAccount(Callback cb) { return CreatePacket("cancelsuicide", "cancelsuicide", std::move(cb)); }

PacketA Packet::GetAllItem(Callback cb) { return CreatePacket("chkitems", "chkitems", std::move(cb)); }

PacketA Packet::GetAllStage(Callback cb) { return CreatePacket("getstagestatus", "getstagestatus", std::move(cb)); }

PacketA Packet::UnlockStage(int stage_id, Callback cb) {
  PacketA p = CreatePacket("pass_stage", "pass_stage", std::move(cb));
  p.AddField("stage_id", stage_id);
  return p;
}
