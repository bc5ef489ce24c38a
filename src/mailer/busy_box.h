// The box shown while another copy of the program sends in the same directory: it says so,
// offers Cancel, and is polled by the send's wait (qwk/send_lock.h) until the lock is free.
#pragma once

class TDialog;

class TBusyBox {
 public:
  TBusyBox() = default;
  TBusyBox(const TBusyBox&) = delete;
  TBusyBox& operator=(const TBusyBox&) = delete;
  ~TBusyBox() { Close(); }
  // Takes the box off the screen, when it is shown.
  void Close();

  // One poll: shows the box the first time, takes the waiting input; false once the user
  // cancelled (Esc, Enter, C, or a click on the box) or the program is ending.
  bool KeepWaiting();
  // Whether the user gave up waiting (the send then says nothing more).
  bool Cancelled() const { return UserCancelled; }

 private:
  TDialog* Box = nullptr;
  bool UserCancelled = false;
};

// The box's text.
extern const char BusyBoxText[];
