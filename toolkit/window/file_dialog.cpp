#include "toolkit/window/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "toolkit/window/window_core.h"

namespace talmi {

namespace {

// "Profile Files(*.json)" + "*.json;" → "Profile Files(*.json) (*.json)":
// the shown text stays as given, the patterns follow in the form Qt reads.
QString QtFilter(const FileDialogRequest& r) {
  QStringList patterns;
  for (const QString& p : QString::fromStdString(r.patterns).split(';', Qt::SkipEmptyParts))
    patterns << p.trimmed();
  if (patterns.isEmpty()) patterns << "*";
  return QString::fromStdString(r.filterName) + " (" + patterns.join(' ') + ")";
}

}  // namespace

std::string ShowFileDialog(const FileDialogRequest& request) {
  QWidget* owner = nullptr;
  if (auto core = FindCore(request.owner)) owner = core->host;
  QFileDialog dialog(owner);
  dialog.setNameFilter(QtFilter(request));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.front().toStdString();
}

}  // namespace talmi
