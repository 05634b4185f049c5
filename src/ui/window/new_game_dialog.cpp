/*
 * Asks for the colour, level and clock of a new game, and converts between a NewGameChoice and the
 * widgets in both directions. The constructor fills the lists and selects the given choice,
 * FollowChoices then enables just the fields that matter for what is selected, and Choice reads
 * the widgets back. The clock and increment lists carry their values as item data, with one
 * special value that sends the reader to the spin box beside them.
 */
#include "ui/window/new_game_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "play/levels.h"
#include "ui/window/check_menu.h"

namespace korvel {

namespace {

// Item data of the "Custom" entries. It must differ from all the presets, which are 0 or more.
constexpr int kCustom = -1;

// The entry of `box` whose data is `value`, else its custom entry.
void ChooseData(QComboBox* box, double value) {
  // Compared with a tolerance because the value may come from a division. A base of 180 seconds
  // arrives as 3 and selects the 3 minute preset; 90 seconds arrives as 1.5, matches none and
  // falls through to Custom.
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toDouble() != kCustom && std::fabs(box->itemData(i).toDouble() - value) < 1e-9) {
      box->setCurrentIndex(i);
      return;
    }
  box->setCurrentIndex(box->findData(kCustom));
}

}  // namespace

NewGameDialog::NewGameDialog(QWidget* parent, const NewGameChoice& choice)
    : QDialog(parent),
      colour_(new QComboBox(this)),
      level_(new QComboBox(this)),
      recipe_(new QLabel(this)),
      clock_(new QComboBox(this)),
      increment_(new QComboBox(this)),
      minutes_(new QDoubleSpinBox(this)),
      seconds_(new QDoubleSpinBox(this)) {
  setObjectName("newGameDialog");
  setWindowTitle("New Game");
  colour_->setObjectName("NewGameColour");
  level_->setObjectName("NewGameLevel");
  recipe_->setObjectName("NewGameLevelRecipe");
  clock_->setObjectName("NewGameClock");
  increment_->setObjectName("NewGameIncrement");
  minutes_->setObjectName("NewGameMinutes");
  seconds_->setObjectName("NewGameSeconds");

  // In the order of PlayerColour.
  for (const char* text : {"Red (moves first)", "White", "Either, drawn by lot", "Both sides (two players)",
                           "Neither: watch the computer play itself"})
    colour_->addItem(text);
  // The index stands for the enum's value, here and in Choice, so the entries above and
  // PlayerColour must be reordered together.
  colour_->setCurrentIndex(static_cast<int>(choice.colour));

  for (const Level& level : Ladder()) level_->addItem(LevelItemText(level), level.number);
  // A level of 0 means none is known yet and selects the top of the ladder.
  const int level = choice.level >= 1 ? choice.level : LevelCount();
  level_->setCurrentIndex(level_->findData(LevelAt(level).number));
  recipe_->setWordWrap(true);
  QFont small = recipe_->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  recipe_->setFont(small);

  // This entry has to stay first: index 0 is what FollowChoices and Choice take as "untimed".
  clock_->addItem("No clock: the computer's time per move", 0);
  for (const int minutes : kGameMinutePresets)
    clock_->addItem(QString("%1 minute%2 each").arg(minutes).arg(minutes == 1 ? "" : "s"), minutes);
  clock_->addItem("Custom", kCustom);
  for (const int seconds : kIncrementPresets)
    increment_->addItem(QString("%1 s a move").arg(seconds), seconds);
  increment_->addItem("Custom", kCustom);
  // The range comes before setValue, which clamps to it: under the spin box's default maximum of
  // 99.99 a 600 minute game would be cut short.
  minutes_->setRange(0.25, 600);
  minutes_->setDecimals(2);
  minutes_->setSingleStep(0.5);
  minutes_->setSuffix(" min");
  seconds_->setRange(0, 60);
  seconds_->setDecimals(1);
  seconds_->setSuffix(" s a move");
  const TimeControl& control = choice.control;
  // The spin boxes get the values even when a preset matches, so switching to Custom starts from
  // the current clock: 600 seconds shows as 10. An untimed choice starts at 5 minutes.
  minutes_->setValue(control.Timed() ? control.baseSeconds / 60 : 5);
  seconds_->setValue(control.incrementSeconds);
  if (control.Timed()) {
    ChooseData(clock_, control.baseSeconds / 60);
    ChooseData(increment_, control.incrementSeconds);
  } else {
    // An untimed choice selects the entry without a clock by its index, since its base time isn't
    // one to look up among the presets.
    clock_->setCurrentIndex(0);
    increment_->setCurrentIndex(0);
  }

  auto* form = new QFormLayout;
  form->addRow("You play:", colour_);
  form->addRow("Computer level:", level_);
  form->addRow("", recipe_);
  auto* custom = new QHBoxLayout;
  custom->addWidget(minutes_);
  custom->addWidget(seconds_);
  form->addRow("Game clock:", clock_);
  form->addRow("Increment:", increment_);
  form->addRow("Custom clock:", custom);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("NewGameButtons");
  buttons->button(QDialogButtonBox::Ok)->setText("Start");
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected only after the starting entries are set, so filling the lists doesn't run
  // FollowChoices half way; the call below does it once for the finished state.
  for (QComboBox* box : {colour_, level_, clock_, increment_})
    connect(box, &QComboBox::currentIndexChanged, this, &NewGameDialog::FollowChoices);
  FollowChoices();
}

// Runs after a change in any of the four lists and works out the whole state anew, so the order of
// the changes doesn't matter. With a 5 minute preset and a custom increment, for example, the
// seconds box is enabled and the minutes box isn't.
void NewGameDialog::FollowChoices() {
  const bool timed = clock_->currentIndex() > 0;
  increment_->setEnabled(timed);
  minutes_->setEnabled(clock_->currentData().toInt() == kCustom);
  // Without a clock the increment list may still stand on Custom, so `timed` is needed as well.
  seconds_->setEnabled(timed && increment_->currentData().toInt() == kCustom);
  // Two players have no computer to set a level for.
  const bool computer = colour_->currentIndex() != static_cast<int>(PlayerColour::kTwoPlayers);
  level_->setEnabled(computer);
  recipe_->setText(
      QString::fromStdString("Plays with " + LevelRecipeText(LevelAt(level_->currentData().toInt())) + "."));
}

// Can be called at any time, as it only reads the widgets. A custom clock of 1.5 minutes with the
// 2 second preset gives a base of 90 and an increment of 2.
NewGameChoice NewGameDialog::Choice() const {
  NewGameChoice choice;
  choice.colour = static_cast<PlayerColour>(colour_->currentIndex());
  choice.level = level_->currentData().toInt();
  const int minutes = clock_->currentData().toInt();
  // Without a clock `control` keeps its default, and whatever the increment list and the spin
  // boxes still hold is ignored.
  if (clock_->currentIndex() > 0) {
    choice.control.baseSeconds = minutes == kCustom ? minutes_->value() * 60 : minutes * 60.0;
    const int increment = increment_->currentData().toInt();
    choice.control.incrementSeconds = increment == kCustom ? seconds_->value() : increment;
  }
  return choice;
}

}  // namespace korvel
