/*
 * Shows Qt's file dialog for open or save requests and returns the chosen path, or an empty string
 * when the user cancels. A process-wide last folder, held only in memory, makes each dialog start
 * where the previous choice was made, falling back to the home folder. Before each dialog the Qt
 * translator is brought in line with the resource manager's language. The filter string is built
 * from the request's display name and its semicolon-separated patterns.
 */
#include "toolkit/window/file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

#include "toolkit/core/resource_manager.h"
#include "toolkit/window/window_core.h"

namespace talmi {
namespace {

QString& LastFolder() {
  static QString folder;
  return folder;
}

// Qt's own texts (buttons, labels, columns) in the program's language. The
// translator follows the resource manager's language when a dialog opens.
void TranslateQtTexts() {
  // QPointer turns null if the translator is destroyed elsewhere, so a stale pointer is never
  // removed or deleted.
  static QPointer<QTranslator> installed;
  static std::string language;
  const std::string now = CResourceManager::GetInstance()->GetLanguage().str();
  if (now == language && installed) return;
  language = now;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  // Parented to the application so it lives as long as the application does; if it fails to load
  // it is deleted and Qt's built-in texts stay in use.
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!now.empty() && translator->load(QLocale(QString::fromStdString(now)), "qtbase", "_", folder)) {
    QCoreApplication::installTranslator(translator);
    installed = translator;
  } else {
    delete translator;
  }
}

}  // namespace

std::string FileDialogFilter(const FileDialogRequest& r) {
  QStringList patterns;
  for (const QString& p : QString::fromStdString(r.patterns).split(';', Qt::SkipEmptyParts))
    patterns << p.trimmed();
  // An empty pattern list falls back to "*", so the dialog still lists files.
  if (patterns.isEmpty()) patterns << "*";
  const QString shown = QString::fromStdString(r.filterName).trimmed();
  const QString list = patterns.join(' ');
  // "Macro Files(*.mac)" already names its patterns: Qt reads them from it.
  if (shown.endsWith(')') && shown.contains('(')) return shown.toStdString();
  if (shown.isEmpty()) return ("(" + list + ")").toStdString();
  // "Macro Files" with "*.mac; *.txt" becomes "Macro Files (*.mac *.txt)", and an empty name gives
  // "(*.mac *.txt)".
  return (shown + " (" + list + ")").toStdString();
}

std::string FileDialogStartFolder() {
  const QString& last = LastFolder();
  // A remembered folder that no longer exists is ignored.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last.toStdString();
  return QDir::homePath().toStdString();
}

void RememberFileDialogFolder(const std::string& chosenPath) {
  if (chosenPath.empty()) return;
  // The folder containing the chosen file is stored, not the file itself.
  LastFolder() = QFileInfo(QString::fromStdString(chosenPath)).absolutePath();
}

std::string ShowFileDialog(const FileDialogRequest& request) {
  QWidget* owner = nullptr;
  // With a known owner window the dialog opens over its host widget; otherwise it has no parent.
  if (auto core = FindCore(request.owner)) owner = core->host;
  TranslateQtTexts();
  QFileDialog dialog(owner);
  dialog.setDirectory(QString::fromStdString(FileDialogStartFolder()));
  dialog.setNameFilter(QString::fromStdString(FileDialogFilter(request)));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet, while opening requires an existing file.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  if (request.save && !request.suggestedName.empty()) dialog.selectFile(QString::fromStdString(request.suggestedName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  // Only the first selected file is returned, and only a successful choice updates the remembered
  // folder.
  const std::string path = files.front().toStdString();
  RememberFileDialogFolder(path);
  return path;
}

}  // namespace talmi
