#pragma once

class TCmdRespTask;

// Runs a started command task step by step until it ends, without a window's task pump
// (the command-line tool, tests, benchmarks). Waiting states pause on the clock instead of
// spinning.
void RunTaskToEnd(TCmdRespTask& task);
