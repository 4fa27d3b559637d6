// The server reaching into the client.
#include "game/base/sheets/sheets.h"
#include "game/net/packet.h"
