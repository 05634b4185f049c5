/*
 * Builds the texts of the two help dialogs and shows each in a window of its own. For the About
 * box the facts are first gathered from the engine as plain strings, then set into an HTML table,
 * then handed to the shared dialog builder; the controls help is fixed HTML and skips the first
 * two steps. Facts are escaped when they enter the table, not when they are gathered, so an
 * AboutFacts holds text without markup. Nothing is kept between calls: an open About box goes on
 * showing the values it was made with.
 */
#include "ui/window/help_about.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "search/engine.h"
#include "search/engine_report.h"
#include "settings/build_facts.h"
#include "settings/program_name.h"

namespace korvel {
namespace {

// The label reads its text as HTML, so a "<" or "&" in a fact, such as in a folder's name, would
// otherwise be taken for markup.
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Returns as soon as the dialog is on screen, without waiting for the user. Closing deletes the
// dialog, and the label, layout and buttons go with it as its children, so a caller must not use
// the returned pointer after that without a guard such as QPointer.
QDialog* ShowText(QWidget* parent, const char* name, const QString& title, const QString& html) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(html, dialog);
  // The label's object name follows from the dialog's: "aboutDialog" gives "aboutDialogText".
  label->setObjectName(QString(name) + "Text");
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMinimumWidth(420);
  // A wrapped label in a dialog gets the height of its unwrapped text: ask for the wrapped one.
  label->setMinimumHeight(label->heightForWidth(420));
  layout->addWidget(label);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // Close has the reject role in a button box, so its click arrives as rejected; accepted is never
  // emitted here.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->show();
  return dialog;
}

}  // namespace

// Takes a snapshot of `engine` at the time of the call. Nets, database and book are described
// independently, so one that isn't there doesn't change what is said of the others.
AboutFacts CurrentAboutFacts(const Engine& engine) {
  AboutFacts facts;
  facts.version = kProgramBanner;
  // Fixes the digit grouping to English whatever the desktop's language is: 1234567 reads
  // 1,234,567, in keeping with the English text around it.
  const QLocale english(QLocale::English);
  const QString source = QString::fromStdString(engine.nets.sourceLabel);
  // The source goes in last: chained arg() calls also replace markers that came in with an earlier
  // argument, so a label holding "%2" would be mangled if it were put in before the count.
  facts.nets = QString("%1 nets (%2)").arg(LoadedNetCount(engine.nets)).arg(source);
  // The generation belongs to the nets built into the program, not to nets read from a file.
  if (engine.nets.sourceLabel.starts_with("built in"))
    facts.nets += QString(", training generation %1").arg(kBuiltInNetsGeneration);
  facts.benchSignature = english.toString(kBenchSignature) + " nodes (korvel bench, depth 20, 1 thread)";
  const EndgameDb& db = engine.database;
  // Tested before the kind, which is looked at only for a loaded database.
  if (!db.loaded) {
    facts.database = "none";
  } else if (db.kind == kDbKindDistanceToWin) {
    // The folder is the last argument for the same reason as the nets' source: a path may contain
    // a percent sign followed by a digit.
    facts.database = QString("%1-piece distance to win, from %2").arg(db.maxPieces).arg(QString::fromStdString(db.folder));
  } else if (db.kind == kDbKindBuiltIn) {
    facts.database = QString("%1-piece win/loss/draw%2").arg(db.maxPieces).arg(db.builtIn ? " (built in)" : "");
  } else {
    // Takes in any loaded database whose kind is neither of the two above, so a new kind would be
    // described as the driver library's until it gets a branch of its own.
    facts.database = QString("%1-piece, through the endgame driver library").arg(db.maxPieces);
  }
  // The count is the built-in book's and the working folder's file's together.
  facts.book = engine.book && engine.book->positionCount > 0
                   ? english.toString(static_cast<qlonglong>(engine.book->positionCount)) +
                         " positions (built in, and a working folder's opening.obk on top)"
                   : QString("none");
  return facts;
}

// The keys are written out here, not read from the menu's actions, so a changed shortcut has to be
// changed in this text too. It is HTML shown as it stands: a literal ">" in a menu path is written
// &gt;.
QString ControlsHelpText() {
  return "<h3>Mouse</h3><ul>"
         "<li>Click one of your pieces, then the square it moves to. A multiple jump is entered one "
         "landing square at a time.</li>"
         "<li>Or drag the piece onto its square; for a multiple jump drag it over each square it "
         "lands on.</li>"
         "<li>A clicked piece is framed in white, with a dot on each square it can move to. A piece "
         "that cannot move (another one must capture) is framed in red.</li>"
         "<li>The last move's two squares are tinted; Options &gt; Square Numbers shows the squares' "
         "numbers.</li>"
         "<li>Click a move in the move list, or a point of the evaluation graph, to show that "
         "position.</li>"
         "<li>Set-up mode (Edit &gt; Position Edit): left click places a red man, again a red king, "
         "again empties the square; right click does the same in white; Shift+click empties a "
         "square. Done (or Position Edit again) ends set-up with your side kept; GO ends it and the "
         "computer plays the side to move.</li></ul>"
         "<h3>Keys</h3><table cellspacing=4>"
         "<tr><td>Ctrl+N</td><td>new game</td></tr>"
         "<tr><td>Ctrl+O / Ctrl+S</td><td>load / save a game (PDN)</td></tr>"
         "<tr><td>Ctrl+Z / Ctrl+Y</td><td>take back one of your moves / forward again (also "
         "Ctrl+Shift+Z)</td></tr>"
         "<tr><td>Ctrl+H</td><td>a hint: the computer's best move as an arrow, not played</td></tr>"
         "<tr><td>Ctrl+Q</td><td>quit</td></tr>"
         "<tr><td>F1</td><td>this help</td></tr>"
         "<tr><td>Left, Right</td><td>one move back, forward</td></tr>"
         "<tr><td>Home, End</td><td>start, end of the game (when the computer plays neither side)</td></tr>"
         "<tr><td>G</td><td>the computer moves for the side to move</td></tr>"
         "<tr><td>M</td><td>the computer moves at once</td></tr>"
         "<tr><td>A</td><td>analysis on or off</td></tr>"
         "<tr><td>E</td><td>the evaluation of the position</td></tr>"
         "<tr><td>C, V</td><td>copy, paste a position (FEN)</td></tr>"
         "<tr><td>Ctrl+C, Ctrl+V</td><td>copy the game (PDN), paste a position or a game</td></tr>"
         "<tr><td>H, T</td><td>clear the hash table, show its entry for the position</td></tr>"
         "<tr><td>2, 3, 4, 6, S</td><td>opening book: add the position (value -1, 0, +1), remove it, "
         "save the book</td></tr></table>"
         "<p>Game &gt; Resign gives the game up: the other side wins, in the record too.</p>";
}

// Only the facts pass through Escaped; the surrounding literals are markup and must not. A field
// added to AboutFacts shows up only once it has a row here, escaped like the others.
QString AboutText(const AboutFacts& facts) {
  return "<h3>" + Escaped(facts.version) + "</h3>"
         "<p>English checkers against an engine that evaluates positions with small neural nets.</p>"
         "<table cellspacing=4>"
         "<tr><td>Nets</td><td>" + Escaped(facts.nets) + "</td></tr>"
         "<tr><td>Bench signature</td><td>" + Escaped(facts.benchSignature) + "</td></tr>"
         "<tr><td>Endgame database</td><td>" + Escaped(facts.database) + "</td></tr>"
         "<tr><td>Opening book</td><td>" + Escaped(facts.book) + "</td></tr>"
         "</table>"
         "<p>Licence: its authors have not yet published this program under a licence; all rights "
         "are theirs. It uses Qt 6, under the GNU LGPL version 3.</p>";
}

QDialog* ShowControlsHelp(QWidget* parent) {
  return ShowText(parent, "helpDialog", "Mouse and keys", ControlsHelpText());
}

QDialog* ShowAbout(QWidget* parent, const AboutFacts& facts) {
  return ShowText(parent, "aboutDialog", "About Korvel Checkers", AboutText(facts));
}

}  // namespace korvel
