/*
 * Keeps the board's state without its log count, login flag and block F0, and only the saved
 * values of the Digi and Wi-Fi radios.
 */
#include "sim/saved_state.h"

QJsonObject SavedSetupState(const QJsonObject& state) {
    QJsonObject board = state["board"].toObject();
    board.remove("logEntries");
    board.remove("loggedIn");
    QJsonObject blocks = board["blocks"].toObject();
    blocks.remove("F0");
    board["blocks"] = blocks;
    QJsonObject kept{{"board", board}};
    if (state.contains("digi")) {
        kept["digi"] = state["digi"].toObject()["saved"];
    }
    if (state.contains("wifi")) {
        kept["wifi"] = state["wifi"].toObject()["saved"];
    }
    return kept;
}
