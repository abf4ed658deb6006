#pragma once

#include "CommandSet.h"
#include "ModelResult.h"

#include <cstdint>
#include <functional>
#include <string>

class CommInterface;

// The short marquee operations.
enum COMM_OP : int {
    COMM_OP_GET_INFO = 0,
    COMM_OP_CLEAR_MEMORY = 1,
    COMM_OP_FLASH_TO_RAM = 2,
    COMM_OP_RAM_TO_FLASH = 3,
    COMM_OP_REBOOT = 4,
    COMM_OP_GET_TIME_DATE = 5,
    COMM_OP_DELETE_MESSAGE = 6,
    COMM_OP_WRITE_TAG_DATABASE = 8,
    COMM_OP_WRITE_PROJECT_ATTRIBUTES = 11,
    COMM_OP_SEND_MESSAGE = 13,
    COMM_OP_SET_GROUP_UNIT = 17,
};

// How an operation ended.
enum MARQUEE_OP_RESULT : int {
    MARQUEE_OP_FAILED = 0,
    MARQUEE_OP_DONE = 1,
    MARQUEE_OP_UNKNOWN = 2, // no such operation: nothing was sent
};

// One short marquee operation: which one and its inputs, and what a clock read gives back.
// The progress box (CommProgDlg) runs it and shows its status; it runs as well without a
// window.
struct MarqueeOperation {
    MarqueeOperation() = default;
    // An operation that takes no inputs.
    MarqueeOperation(int operation) : op(operation) {}

    int op = COMM_OP_GET_INFO;
    bool powerUp = false;       // delete and send: the power-up message list
    uint16_t messageNumber = 0; // delete and send
    std::string itemName;       // delete: the item's name in the status text
    uint16_t group = 0;         // set group and unit: the marquee's new address
    uint16_t unit = 0;
    // The clock read's result.
    MARQUEE_TIME_DATE timeDate{255, 255, 255, 255, 255, 255, 255};
    // Why the operation stopped before it sent anything, when the link is not the reason (a
    // message's changed tags that could not be saved); whoever runs the operation tells it.
    ModelResult stopReason;

    // Runs the operation over `comm`, telling `status` the text of each step as it starts.
    MARQUEE_OP_RESULT Run(CommInterface& comm,
                          const std::function<void(const std::string&)>& status);
};
