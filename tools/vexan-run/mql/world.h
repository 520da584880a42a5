// The state of a program run on the simulation side, shared by its source files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "sim/bars.h"
#include "sim/broker.h"
#include "sim/market.h"

namespace vxrun {

// Exit codes of a run: clean, runtime faults found, bad options or bars, stopped by a
// critical error (the program's own, as MetaTrader stops it).
constexpr int kExitClean = 0;
constexpr int kExitFaults = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCritical = 4;

// A program that prints on every tick would fill the disc; the first lines tell enough.
constexpr int kMaxJournalLines = 5000;

struct World {
    vxsim::Bars bars;
    vxsim::SymbolSpec symbol;
    vxsim::AccountSpec account;
    std::unique_ptr<vxsim::Broker> broker;
    std::FILE* results = nullptr;

    std::size_t current = 0;  // the bar being replayed
    vxsim::Bar forming;       // that bar as far as the replay has got
    std::int64_t time = 0;
    double bid = 0, ask = 0;
    int tickStep = 900;  // seconds between a bar's ticks
    int tickInBar = 0;
    int fixedSpread = -1;  // points; negative: the bars' own spread
    bool tradeDisabled = false;

    int faults = 0;
    int journalLines = 0;
    std::string comment;
    bool stopping = false;  // ExpertRemove() or a critical error
    long long timerMs = 0;  // OnTimer's interval; 0: no timer
    std::int64_t nextTimer = 0;
    bool finished = false;

    // Trade requests of the current handler call and the calls before it (faults of a program
    // that trades on every tick).
    int sendsThisCall = 0;
    int callsWithSends = 0;
    bool everyTickReported = false;
    std::string lastSendFile;  // where the last trade request came from
    int lastSendLine = 0;

    // Positions whose stop loss the broker refused to set, with where the program asked.
    struct StopRequest {
        std::string file;
        int line = 0;
        std::int64_t time = 0;
        bool reported = false;
    };
    std::map<std::int64_t, StopRequest> refusedStops;

    void SetTick(std::size_t index, double price, bool first);
    void Record(const std::string& line);
    void RecordFault(const std::string& kind, const std::string& file, int line, const std::string& message);
    void Journal(int kind, const std::string& text);
    void BeforeHandler() { sendsThisCall = 0; }
    void AfterHandler();
    void NoteRequest(const char* file, int line);
    void NoteStopRefused(std::int64_t ticket, const char* file, int line);
    // A position still without the stop loss the broker refused a bar ago is a fault.
    void CheckRefusedStops();
    void Finish(const std::string& how);
};

World& TheWorld();

}  // namespace vxrun
