#include "ui/panels/clock_faces.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "board/board.h"
#include "play/game_clock.h"
#include "ui/game/game_controller.h"

namespace korvel {

namespace {

// Under this a clock is shown in red, with tenths.
constexpr double kLowSeconds = 10;

}  // namespace

ClockFace::ClockFace(QWidget* parent) : QWidget(parent), name_(new QLabel(this)), time_(new QLabel(this)) {
  // The side's name small above, the time large under it: the column is narrow, and the digits
  // are what is read at a glance.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 3, 10, 3);
  layout->setSpacing(0);
  layout->addWidget(name_);
  layout->addWidget(time_);
  time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  name_->setTextFormat(Qt::PlainText);
  time_->setTextFormat(Qt::PlainText);
  name_->setObjectName("ClockSide");
  time_->setObjectName("ClockTime");
  setAutoFillBackground(true);
  hide();
}

void ClockFace::Show(int side, double secondsLeft, bool running, bool flagFallen) {
  const bool low = secondsLeft < kLowSeconds;
  const QString name = QString(side == kBlack ? "Red" : "White") + (flagFallen ? ", time up" : "");
  const QString time = QString::fromStdString(ClockText(secondsLeft));
  if (side != side_ || running != running_ || low != low_ || flagFallen != fallen_) {
    side_ = side;
    running_ = running;
    low_ = low;
    fallen_ = flagFallen;
    name_->setText(name);
    setAccessibleName(QString(side == kBlack ? "Red" : "White") + " clock");
    Restyle();
  }
  time_->setText(time);
  setAccessibleDescription(time + (running ? ", running" : "") + (flagFallen ? ", time up" : ""));
}

void ClockFace::SetSquareSize(int pixels) {
  if (pixels == squareSize_) return;
  squareSize_ = pixels;
  Restyle();
}

QString ClockFace::TimeShown() const { return time_->text(); }

void ClockFace::Restyle() {
  // The running clock lit like a chess clock's pressed side; the waiting one on the column's
  // dark grey. Digits of about a third of a square, as large as the column lets "59:59" be.
  QPalette colours = palette();
  const QColor background = running_ ? QColor(236, 236, 228) : QColor(84, 84, 84);
  QColor digits = running_ ? QColor(20, 20, 20) : QColor(225, 225, 225);
  if (low_ || fallen_) digits = running_ ? QColor(190, 20, 20) : QColor(255, 110, 110);
  colours.setColor(QPalette::Window, background);
  colours.setColor(QPalette::WindowText, digits);
  setPalette(colours);
  name_->setPalette(colours);
  time_->setPalette(colours);
  QFont big = time_->font();
  big.setBold(true);
  big.setPixelSize(std::clamp(squareSize_ / 3, 22, 40));
  time_->setFont(big);
  QFont small = name_->font();
  small.setPixelSize(std::clamp(squareSize_ / 6, 12, 18));
  name_->setFont(small);
  // Room for the new digits at once, in this face and in the column that holds it, rather than
  // after the posted layout requests have made their way up.
  layout()->activate();
  if (parentWidget() && parentWidget()->layout()) parentWidget()->layout()->activate();
}

ClockFaces::ClockFaces(GameController& controller, ClockFace* top, ClockFace* bottom, QObject* parent)
    : QObject(parent), controller_(controller), top_(top), bottom_(bottom) {
  top_->setObjectName("TopClock");
  bottom_->setObjectName("BottomClock");
  connect(&controller_, &GameController::ClockTicked, this, &ClockFaces::Follow);
  connect(&controller_, &GameController::PositionChanged, this, &ClockFaces::Follow);
  connect(&controller_, &GameController::StateChanged, this, &ClockFaces::Follow);
}

void ClockFaces::SetBoard(bool flipped, int squareSize) {
  flipped_ = flipped;
  top_->SetSquareSize(squareSize);
  bottom_->SetSquareSize(squareSize);
  Follow();
}

ClockFace* ClockFaces::FaceOf(int side) const {
  // White sits at the top of the board unless it is flipped.
  const int topSide = flipped_ ? kBlack : kWhite;
  return side == topSide ? top_ : bottom_;
}

void ClockFaces::Follow() {
  const bool timed = controller_.Timed();
  for (ClockFace* face : {top_, bottom_}) face->setVisible(timed);
  if (!timed) return;
  const int fallen = controller_.LostOnTimeSide();
  for (const int side : {kBlack, kWhite})
    FaceOf(side)->Show(side, controller_.TimeLeft(side), controller_.ClockRunning() == side, fallen == side);
}

}  // namespace korvel
