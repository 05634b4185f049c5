#include "ui/jobs/background_job.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace korvel {

BackgroundJob::BackgroundJob(QWidget* parent, const QString& title, JobBody body)
    : QDialog(parent), body_(std::move(body)) {
  setObjectName("backgroundJob");
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(title, this);
  label_->setObjectName("jobText");
  label_->setWordWrap(true);
  label_->setMinimumWidth(360);
  layout->addWidget(label_);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("jobProgress");
  bar_->setRange(0, 1000);
  bar_->setValue(0);
  layout->addWidget(bar_);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("jobCancel");
  layout->addWidget(cancelButton_, 0, Qt::AlignRight);
  connect(cancelButton_, &QPushButton::clicked, this, &BackgroundJob::Cancel);
}

BackgroundJob::~BackgroundJob() {
  // A dialog destroyed with its job still running (the window closing) stops the job and waits:
  // the job's thread must not outlive what it reports to.
  if (!thread_.joinable()) return;
  RequestCancel();
  thread_.join();
}

void BackgroundJob::Start() {
  if (running_ || thread_.joinable()) return;
  running_ = true;
  QPointer<BackgroundJob> self(this);
  // Reports are posted to the GUI thread; the QPointer drops those that arrive after the dialog
  // went (it waits for the thread in its destructor, but queued calls may still be pending).
  const JobReport report = [self](const JobProgress& progress) {
    QMetaObject::invokeMethod(self, [self, progress] {
      if (self) self->ShowProgress(progress);
    }, Qt::QueuedConnection);
  };
  thread_ = std::thread([this, self, report] {
    const JobResult result = body_(report, cancel_);
    QMetaObject::invokeMethod(self, [self, result] {
      if (self) self->Finish(result);
    }, Qt::QueuedConnection);
  });
  show();
}

void BackgroundJob::Cancel() {
  if (!running_) return;
  RequestCancel();
  cancelButton_->setEnabled(false);
  label_->setText("Stopping...");
}

void BackgroundJob::RequestCancel() {
  const bool first = !cancel_.exchange(true);
  if (first && wake_) wake_();
}

void BackgroundJob::ShowProgress(const JobProgress& progress) {
  if (!running_) return;
  if (progress.fraction < 0) {
    bar_->setRange(0, 0);  // busy, no estimate
  } else {
    bar_->setRange(0, 1000);
    bar_->setValue(static_cast<int>(std::lround(std::min(1.0, progress.fraction) * 1000)));
  }
  if (!cancel_.load() && !progress.text.isEmpty()) label_->setText(progress.text);
}

void BackgroundJob::Finish(const JobResult& result) {
  if (thread_.joinable()) thread_.join();
  running_ = false;
  const bool cancelled = cancel_.load() && !result.completed;
  Q_EMIT finished(result.completed, cancelled, result.message);
  hide();
}

void BackgroundJob::closeEvent(QCloseEvent* event) {
  if (running_) {
    Cancel();
    event->ignore();  // it closes when the job has returned
    return;
  }
  QDialog::closeEvent(event);
}

void BackgroundJob::reject() {
  if (running_) {
    Cancel();
    return;
  }
  QDialog::reject();
}

}  // namespace korvel
