#pragma once

#include <QTimer>
#include <memory>

#include "operations/advanced_tools.h"
#include "operations/tool_operations.h"

// What the main window keeps for the Tools page: the tools on the tool task, the maintenance
// commands and the connect-time test between its cycles.
struct TToolsState {
    enum class TConnectTest { Idle, Running, Waiting, Polling };

    std::unique_ptr<TToolOperations> Operations;
    std::unique_ptr<TAdvancedTools> Advanced;
    TConnectTest ConnectTest = TConnectTest::Idle;
    // The wait before the next cycle or the next poll; single shot.
    QTimer CycleTimer;
    bool NextCycleIsNew = true;
    bool SavedLogging = false;
    // A ping from this PC is waiting for its echo.
    bool PcPingRunning = false;
};
