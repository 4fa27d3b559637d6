// The game's HTTP client: one per process, moved along once a frame from the
// engine's Early phase, and the transport that lets the request sequence post
// through it.
#pragma once

#include "engine/http/http_client.h"
#include "game/net/http_transport.h"

namespace Game {

// The process-wide client (server requests; patching and the bulletin may
// share it and its per-frame pump).
lantern::http::HttpClient& Http();

// Form posts through `client`.
HttpPoster PostThrough(lantern::http::HttpClient& client);

// Makes the request sequence post through Http() and pumps Http() once a
// frame. Called at start-up.
void InstallHttpTransport();
// The same over another client (tests: a client of their own, whose end
// closes its kept-alive connections). Call it again after
// Engine::ResetForTest, which drops every hook.
void InstallHttpTransport(lantern::http::HttpClient& client);

}  // namespace Game
