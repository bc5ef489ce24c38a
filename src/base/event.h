// Events: keyboard, mouse, commands and broadcasts.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "base/keys.h"

// Each kind has a bit of its own, so one AND tests an event against a whole set of kinds.
constexpr uint16_t evMouseDown = 0x0001, evMouseUp = 0x0002, evMouseMove = 0x0004,
                   evMouseAuto = 0x0008, evKeyDown = 0x0010, evMouseWheel = 0x0020,
                   evCommand = 0x0100, evBroadcast = 0x0200;
// The mouse mask is 0x01 + 0x02 + 0x04 + 0x08 + 0x20 = 0x2F, which steps over the key bit 0x10.
// The message mask takes the whole high byte, so it matches commands and broadcasts alike.
constexpr uint16_t evNothing = 0x0000, evMouse = 0x002F, evKeyboard = 0x0010,
                   evMessage = 0xFF00;

// Mouse buttons and flags
constexpr uint8_t mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04;
constexpr uint8_t meMouseMoved = 0x01, meDoubleClick = 0x02;
// Wheel directions (TEvent::Mouse.Wheel)
constexpr uint8_t mwUp = 0x01, mwDown = 0x02;

// What tells which of the three payloads counts. They are separate members, not a union, so those
// a factory does not fill keep their defaults.
struct TEvent {
  uint16_t What = evNothing;
  struct MouseEvent {
    TPoint Where;          // screen coordinates until a view localises them
    uint8_t EventFlags = 0;
    uint16_t ControlKeyState = 0;
    uint8_t Buttons = 0;
    uint8_t Wheel = 0;
  } Mouse;
  struct KeyDownEvent {
    uint16_t KeyCode = 0;  // (scan << 8) | char
    uint16_t ControlKeyState = 0;
    // A KeyCode of 0x1E61 splits into character 0x61 and scan code 0x1E.
    uint8_t CharCode() const { return KeyCode & 0xFF; }
    uint8_t ScanCode() const { return KeyCode >> 8; }
  } KeyDown;
  struct MessageEvent {
    uint16_t Command = 0;
    void* InfoPtr = nullptr;
    long InfoLong = 0;
  } Message;

  static TEvent Key(uint16_t Code, uint16_t Shift = 0) {
    TEvent e; e.What = evKeyDown; e.KeyDown.KeyCode = Code; e.KeyDown.ControlKeyState = Shift;
    return e;
  }
  static TEvent Command(uint16_t Cmd, void* Info = nullptr) {
    TEvent e; e.What = evCommand; e.Message.Command = Cmd; e.Message.InfoPtr = Info;
    return e;
  }
  static TEvent Broadcast(uint16_t Cmd, void* Info = nullptr) {
    TEvent e; e.What = evBroadcast; e.Message.Command = Cmd; e.Message.InfoPtr = Info;
    return e;
  }
  // Flags and wheel stay 0, so a double click or a wheel turn has to be filled in afterwards.
  static TEvent MouseAt(uint16_t What, TPoint Where, uint8_t Buttons = mbLeftButton) {
    TEvent e; e.What = What; e.Mouse.Where = Where; e.Mouse.Buttons = Buttons;
    return e;
  }
};
