// The engine that holds a store: SQLite files in a folder, or a PostgreSQL database. The one
// place that knows every engine; nothing above it knows which one runs.
#pragma once

#include "EngineConnection.h"
#include "StoreLocation.h"

#include <memory>

class ServerEngine;

std::unique_ptr<EngineConnection> connectEngine(const StoreLocation &location);
// The server engine, loaded on first use; throws StoreError when it cannot be.
ServerEngine &serverEngine();
