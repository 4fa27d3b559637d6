// The store's schema: a list of migrations applied in order on open, with the
// number applied kept in schema_version. A feature that needs new tables or
// columns appends a migration; existing ones never change.
#pragma once

#include <memory>
#include <string>

#include "server/database.h"

namespace lantern::server {

// The schema version this build creates and understands.
int CurrentSchemaVersion();

// Brings the database up to CurrentSchemaVersion(); refuses (DbError) a
// database written by a newer build.
void MigrateSchema(Database& db);
// Opens the store's file (through options.vfs when given) and brings its
// schema up to date: the one place the server and the admin command open it.
std::unique_ptr<Database> OpenStore(const std::string& path, const DatabaseOptions& options = {});

// The same up to a given version only (tests build old databases with it).
void MigrateSchemaTo(Database& db, int version);

}  // namespace lantern::server
