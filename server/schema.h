// The store's schema: a list of migrations applied in order on open, with the
// number applied kept in schema_version. A feature that needs new tables or
// columns appends a migration; existing ones never change.
#pragma once

#include "server/database.h"

namespace lantern::server {

// The schema version this build creates and understands.
int CurrentSchemaVersion();

// Brings the database up to CurrentSchemaVersion(); refuses (DbError) a
// database written by a newer build.
void MigrateSchema(Database& db);
// The same up to a given version only (tests build old databases with it).
void MigrateSchemaTo(Database& db, int version);

}  // namespace lantern::server
