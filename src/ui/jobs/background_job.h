#pragma once
// A long job of the window (analysing the game, building the database) on a thread of its own,
// with a progress bar, a line of text and a Cancel button. The job reports its progress through
// the callback it is given, from its own thread; the dialog shows it on the GUI thread. Cancel
// (or closing the dialog) sets the job's cancel flag; the job is expected to stop soon after and
// leave nothing half-written behind. The dialog stays until the job has returned.
#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvel {

struct JobProgress {
  double fraction = 0;  // 0 to 1; below 0 for "busy, no estimate"
  QString text;
};

// What a job returns: whether it completed, and a message for the user.
struct JobResult {
  bool completed = false;
  QString message;
};

using JobReport = std::function<void(const JobProgress&)>;
using JobBody = std::function<JobResult(const JobReport& report, const std::atomic<bool>& cancel)>;

class BackgroundJob : public QDialog {
  Q_OBJECT
 public:
  BackgroundJob(QWidget* parent, const QString& title, JobBody body);
  ~BackgroundJob() override;

  // Starts the job's thread and shows the dialog (not modal: the window stays responsive, and the
  // caller greys what must wait for the job).
  void Start();
  // Called on the GUI thread when a cancel is asked for (Cancel, closing, the dialog's end), after
  // the cancel flag is set: for a job that sleeps until something wakes it.
  void OnCancel(std::function<void()> wake) { wake_ = std::move(wake); }
  bool running() const { return running_; }
  bool cancelRequested() const { return cancel_.load(); }

  QProgressBar* progressBar() const { return bar_; }
  QLabel* textLabel() const { return label_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 public Q_SLOTS:
  void Cancel();

 Q_SIGNALS:
  // After the job returned: completed false after a cancel or a failure.
  void finished(bool completed, bool cancelled, const QString& message);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape: the same as Cancel

 private:
  void ShowProgress(const JobProgress& progress);
  void Finish(const JobResult& result);

  void RequestCancel();

  JobBody body_;
  std::function<void()> wake_;
  std::atomic<bool> cancel_{false};
  std::thread thread_;
  bool running_ = false;
  QProgressBar* bar_;
  QLabel* label_;
  QPushButton* cancelButton_;
};

}  // namespace korvel
