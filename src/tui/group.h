// TGroup: a view that owns and arranges other views. Children are kept in insertion
// order, which is also back-to-front order and the Tab order.
#pragma once

#include <functional>
#include <vector>

#include "tui/views.h"

enum TPhase { phFocused, phPreProcess, phPostProcess };
enum TSelectMode { normalSelect, enterSelect, leaveSelect };

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  std::vector<TView*> Children;  // owned; index 0 is the backmost
  TView* Current = nullptr;
  TPhase Phase = phFocused;
  uint16_t EndState = 0;

  // Inserts in front of all others (takes ownership).
  void Insert(TView* p);
  // Inserts p directly in front of target (target null: at the very back).
  void InsertBefore(TView* p, TView* target);
  // Removes p without destroying it (ownership goes back to the caller).
  void Remove(TView* p);
  // Removes and destroys p.
  void Destroy(TView* p);
  TView* First() const { return Children.empty() ? nullptr : Children.back(); }
  int IndexOf(const TView* p) const;

  void ForEach(const std::function<void(TView*)>& f);
  TView* FirstThat(const std::function<bool(TView*)>& f);  // front to back

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  void SetState(uint16_t state, bool enable) override;
  bool Valid(uint16_t command) override;
  void EndModal(uint16_t command) override;
  uint16_t Execute() override;
  uint16_t ExecView(TView* p);
  size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  uint16_t GetHelpCtx() override;
  void Awaken() override;
  virtual void EventError(TEvent& event);

  bool FocusNext(bool forwards);
  void SetCurrent(TView* p, TSelectMode mode);
  void ResetCurrent();

  // Draws a view's shadow onto what lies behind it.
  static void DrawShadow(TView* p);

 private:
  TView* FindNext(bool forwards) const;
  void FocusView(TView* p, bool enable);
  void SelectView(TView* p, bool enable);
};
