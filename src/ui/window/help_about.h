#pragma once
// The Help menu's two texts: the mouse and key controls, and the About box (version, the nets
// with their training generation and the search's Bench signature, the database and the book in
// use, licence).
#include <QString>

class QWidget;
class QDialog;

namespace korvel {

struct Engine;

// The facts the About box states; the window fills them from the running engine.
struct AboutFacts {
  QString version;         // the program's banner
  QString nets;            // where the nets came from, how many, and their generation
  QString benchSignature;  // "korvel bench" total nodes of this build's search
  QString database;        // the endgame database in use
  QString book;            // the opening book in use
};

AboutFacts CurrentAboutFacts(const Engine& engine);

// Rich text for the two dialogs.
QString ControlsHelpText();
QString AboutText(const AboutFacts& facts);

// Non-modal dialogs (object names "helpDialog" and "aboutDialog"), deleted when closed.
QDialog* ShowControlsHelp(QWidget* parent);
QDialog* ShowAbout(QWidget* parent, const AboutFacts& facts);

}  // namespace korvel
