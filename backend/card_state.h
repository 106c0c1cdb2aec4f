// Module state of the back-end shared by the card table and the vendor paths.
#pragma once

#include <cstdint>

#include "card_interface.h"

extern "C" {
extern uint8_t Card_Type;  // exported: the selected card type, CARD_NONE while none is
extern uint8_t Run_Mode;   // exported: 0, read and written by nobody
}

// Cleared by each vendor initialiser before its search, 1 once it chose a display.
extern uint8_t Card_Found;

// NVIDIA output identifier that every NVIDIA request carries; SelectPort writes it.
extern uint32_t Nv_Output_Id;

constexpr int kPortTableSize = 16;
extern uint32_t Port_Table[kPortTableSize];
extern int32_t Port_Num;
