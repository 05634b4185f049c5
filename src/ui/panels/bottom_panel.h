#pragma once
// The panel along the bottom of the window: the status text, the move counter and the buttons
// that step through the game or make the computer move, placed from a template in dialog units.
#include <QWidget>
#include <map>
#include <vector>

#include "ui/panels/dialog_units.h"

class QLabel;
class QPushButton;

namespace korvel {

enum PanelControl : int {
  kStatusText = 150,
  kFirstMoveButton = 1000,
  kLastMoveButton = 1001,
  kPreviousMoveButton = 1002,
  kNextMoveButton = 1003,
  kGoButton = 1004,
  kRetractButton = 1005,
  kMoveCounter = 1008,
  kSetupSideControl = 1010,  // added by the window: the side to move in set-up mode
  kSetupDoneControl = 1011,  // added by the window: Done, which ends set-up keeping the sides
  kMoveFieldControl = 1012,  // added by the window: a move typed by its squares
};

struct PanelTemplateControl {
  int id;
  bool button;
  const char* text;
  int x, y, width, height;  // dialog units
};

// "BotWnd": 459 x 56 dialog units.
extern const std::vector<PanelTemplateControl> kPanelTemplate;
constexpr int kPanelTemplateWidth = 459, kPanelTemplateHeight = 56;

class BottomPanel : public QWidget {
  Q_OBJECT
 public:
  explicit BottomPanel(QWidget* parent);

  // Pixels for dialog units, across and down.
  int UnitsToPixelsX(int units) const { return units_.X(units); }
  int UnitsToPixelsY(int units) const { return units_.Y(units); }

  // The panel's own height, and the smallest control left edge plus the largest right edge.
  int PanelHeight() const { return UnitsToPixelsY(kPanelTemplateHeight); }
  int Span() const { return span_; }

  // Centres the controls as a group across `width` pixels.
  void PlaceControls(int width);

  QWidget* Control(int id) const;
  // The button of the template with identifier `id` (a move button, GO, Retract).
  QPushButton* Button(int id) const;
  // Places a control of the window's own at a template position in dialog units; it moves with
  // the template's controls and widens the panel's span when it reaches past them.
  void AddControl(int id, QWidget* widget, int x, int y, int width, int height);

  void SetStatusText(const QString& text);
  QString StatusText() const;
  void SetMoveCounter(int current, int total);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DialogUnits units_{QFont()};
  int span_ = 0;
  std::map<int, QWidget*> controls_;
  std::map<int, QPoint> positions_;
  QLabel* status_ = nullptr;
  QLabel* counter_ = nullptr;
};

}  // namespace korvel
