#include "qt/help_viewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/shown_text.h"
#include "qt/window_place.h"

namespace mxv {
// The viewer's own few texts, in the language of the help file shown: German
// for a German file, English for any other (Czech too, as the window shows).
struct ViewerTexts {
  const char* NotFound;    // %1 the file
  const char* NotAFile;    // %1 the file
  const char* Unreadable;  // %1 the file
  const char* NoPage;      // %1 the page, %2 the file
  const char* NoStartPage;
  const char* Contents;
  const char* Back;
  const char* Forward;
};

namespace {

const QString kPageScheme = QStringLiteral("chm");
const QString kNoteScheme = QStringLiteral("note");

constexpr ViewerTexts kEnglishTexts{"The help file %1 was not found.",
                                    "The help file %1 is a folder, pipe or device, not a file.",
                                    "The help file %1 could not be read.",
                                    "The page %1 is not in the help file %2.",
                                    "The help file %1 holds no page.",
                                    "Contents",
                                    "Back",
                                    "Forward"};
constexpr ViewerTexts kGermanTexts{"Die Hilfedatei %1 wurde nicht gefunden.",
                                   "Die Hilfedatei %1 ist ein Ordner, eine Pipe oder ein Gerät, "
                                   "keine Datei.",
                                   "Die Hilfedatei %1 kann nicht gelesen werden.",
                                   "Die Seite %1 ist nicht in der Hilfedatei %2.",
                                   "Die Hilfedatei %1 enthält keine Seite.",
                                   "Inhalt",
                                   "Zurück",
                                   "Vorwärts"};

constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint32_t kGerman = 0x07;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A text from the help file (a title, a link) as the window shows it: cut
// short, as every text from a file is.
QString Shown(const std::string& utf8) { return QString::fromStdString(ShownText(utf8)); }

// Pages are Windows-1252, as their <meta> line says; one that declares UTF-8
// is taken as that.
QString DecodePage(const std::string& bytes) {
  const QByteArray head = QByteArray::fromStdString(bytes.substr(0, 1024)).toLower();
  if (head.contains("charset=utf-8")) return QString::fromStdString(bytes);
  return QString::fromStdString(Cp1252ToUtf8(bytes));
}

// Names inside the file are Windows-1252 bytes; the viewer holds them as UTF-8.
std::string PageOf(const QUrl& url) {
  return ResolveHelpPath("/", url.path(QUrl::FullyDecoded).toStdString());
}

QUrl PageUrl(const std::string& page, const QString& fragment = {}) {
  QUrl url;
  url.setScheme(kPageScheme);
  url.setPath(QString::fromStdString(page));
  if (!fragment.isEmpty()) url.setFragment(fragment);
  return url;
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  // Links are followed by the window, which checks them first.
  setOpenLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() ? source().resolved(name) : name;
  if (url.scheme() == kNoteScheme) return note_;
  if (file_ == nullptr || url.scheme() != kPageScheme) return {};
  const std::optional<std::string> bytes = file_->Read(Utf8ToCp1252(PageOf(url)));
  if (!bytes) return {};
  switch (type) {
    case QTextDocument::HtmlResource:
    case QTextDocument::StyleSheetResource:
    case QTextDocument::MarkdownResource:
      return DecodePage(*bytes);
    case QTextDocument::ImageResource:
      return QImage::fromData(QByteArray::fromStdString(*bytes));
    default:
      return QByteArray::fromStdString(*bytes);
  }
}

HelpWindow::HelpWindow(const std::string& helpFile)
    : path_(helpFile), browser_(nullptr), tree_(nullptr), contentsAction_(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Closing the main window ends the program even while help is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(toolBar);
  auto* splitter = new QSplitter(this);
  layout->addWidget(splitter, 1);
  tree_ = new QTreeWidget(splitter);
  tree_->setHeaderHidden(true);
  // The contents in the pages' own type, not in the window's narrow one.
  QFont contentsFont(QStringLiteral("Arial"));
  contentsFont.setPointSizeF(9.5);
  tree_->setFont(contentsFont);
  browser_ = new HelpBrowser(splitter);
  // Example lines of the channel list hold tabs; narrow stops keep them on the page.
  browser_->setTabStopDistance(
      4 * QFontMetricsF(QFont(QStringLiteral("Courier New"))).averageCharWidth());
  splitter->setStretchFactor(1, 1);
  splitter_ = splitter;

  backAction_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString());
  forwardAction_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString());
  contentsAction_ = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString());
  backAction_->setEnabled(false);
  forwardAction_->setEnabled(false);
  connect(backAction_, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forwardAction_, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, backAction_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forwardAction_, &QAction::setEnabled);
  connect(contentsAction_, &QAction::triggered, this, [this] { ShowContents(); });
  connect(browser_, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& link) { FollowLink(link); });
  // The signal comes before source() tells the new address.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    SelectContentsEntry(url.scheme() == kPageScheme ? PageOf(url) : std::string());
    UpdateTitle();
  });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const QString page = item != nullptr ? item->data(0, Qt::UserRole).toString() : QString();
    if (!page.isEmpty()) ShowPage(page.toStdString());
  });

  // Escape closes it, as it closes a dialog.
  auto* closeAction = new QAction(this);
  closeAction->setShortcut(QKeySequence(Qt::Key_Escape));
  closeAction->setShortcutContext(Qt::WindowShortcut);
  connect(closeAction, &QAction::triggered, this, &QWidget::close);
  addAction(closeAction);

  resize(900, 640);
  OpenFile();  // the texts follow the file's language
  UpdateTitle();
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::OpenFile() {
  if (file_) return true;
  try {
    file_ = HelpFile::Open(path_);
  } catch (const AppError&) {
    // Missing, refused, or no file at all: ShowOpenFailure tells which.
  }
  browser_->SetHelpFile(file_.get());
  contentsAction_->setEnabled(file_ != nullptr);
  FillContents();
  UpdateTexts();
  return file_ != nullptr;
}

// German for a file compiled in German; by its name ("..._de.chm") while it
// cannot be read.
bool HelpWindow::German() const {
  if (file_ && file_->Language() != 0) return (file_->Language() & kPrimaryLanguageMask) == kGerman;
  return QString::fromUtf8(path_).endsWith(QStringLiteral("_de.chm"), Qt::CaseInsensitive);
}

const ViewerTexts& HelpWindow::Texts() const { return German() ? kGermanTexts : kEnglishTexts; }

void HelpWindow::UpdateTexts() {
  const ViewerTexts& texts = Texts();
  backAction_->setText(Text(texts.Back));
  forwardAction_->setText(Text(texts.Forward));
  contentsAction_->setText(Text(texts.Contents));
}

void HelpWindow::FillContents() {
  const QSignalBlocker blocker(tree_);
  tree_->clear();
  const std::vector<HelpContentsEntry> entries =
      file_ ? file_->Contents() : std::vector<HelpContentsEntry>{};
  std::vector<QTreeWidgetItem*> parents;
  for (const HelpContentsEntry& entry : entries) {
    parents.resize(std::min<std::size_t>(static_cast<std::size_t>(entry.Depth), parents.size()));
    auto* item = parents.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents.back());
    item->setText(0, QString::fromStdString(entry.Name));
    if (!entry.Local.empty()) item->setData(0, Qt::UserRole, QString::fromStdString(entry.Local));
    parents.push_back(item);
  }
  tree_->expandAll();
  tree_->setVisible(!entries.empty());
  FitContents();
}

// The contents column as wide as its widest title in bold (the page shown
// is), with its indentation: a pane narrowed by hand scrolls rather than cut a
// title short. The pane takes that width once the window has its own.
void HelpWindow::FitContents() {
  QFont bold = tree_->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int margin =
      2 * (tree_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree_) + 1);
  int widest = 0;
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
    int depth = 1;  // the root decoration takes one indentation
    for (const QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) ++depth;
    widest = std::max(
        widest, depth * tree_->indentation() + metrics.horizontalAdvance((*it)->text(0)) + margin);
  }
  tree_->header()->setStretchLastSection(false);
  tree_->header()->resizeSection(0, widest);
  contentsWidth_ = widest;
  if (isVisible()) FitContentsPane();
}

// The pane wide enough for the column beside a vertical scroll bar, and at
// least a quarter of the window.
void HelpWindow::FitContentsPane() {
  const int scrollBar = tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_);
  const int total = splitter_->width() - splitter_->handleWidth();
  const int pane = std::max(total / 4, contentsWidth_ + 2 * tree_->frameWidth() + scrollBar);
  splitter_->setSizes({pane, std::max(1, total - pane)});
}

void HelpWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FitContentsPane();
}

void HelpWindow::ShowOpenFailure() {
  const ViewerTexts& texts = Texts();
  const QString file = QString::fromStdString(path_);
  const QFileInfo info(file);
  const char* text = !info.exists()   ? texts.NotFound
                     : !info.isFile() ? texts.NotAFile
                                      : texts.Unreadable;
  ShowNote(Text(text).arg(file));
}

void HelpWindow::ShowContents() {
  const ViewerTexts& texts = Texts();
  const QString file = QString::fromStdString(path_);
  if (!OpenFile()) {
    ShowOpenFailure();
    return;
  }
  const std::string page = Cp1252ToUtf8(file_->DefaultTopic());
  if (page.empty()) {
    ShowNote(Text(texts.NoStartPage).arg(file));
    return;
  }
  ShowPage(page);
}

void HelpWindow::ShowTopic(const std::string& topic) {
  const ViewerTexts& texts = Texts();
  const QString file = QString::fromStdString(path_);
  if (!OpenFile()) {
    ShowOpenFailure();
    return;
  }
  const std::string page = ResolveHelpPath("/", topic);
  if (!file_->Contains(Utf8ToCp1252(page))) {
    ShowNote(Text(texts.NoPage).arg(QString::fromStdString(topic), file));
    return;
  }
  const std::size_t hash = topic.find('#');
  ShowPage(page,
           hash == std::string::npos ? QString() : QString::fromStdString(topic.substr(hash + 1)));
}

std::string HelpWindow::CurrentPage() const {
  const QUrl source = browser_->source();
  return source.scheme() == kPageScheme ? PageOf(source) : std::string();
}

void HelpWindow::ShowPage(const std::string& page, const QString& fragment) {
  browser_->setSource(PageUrl(page, fragment), QTextDocument::HtmlResource);
}

// A note is a page of its own address, so that Back leads from it to the page before.
void HelpWindow::ShowNote(const QString& text) {
  static int noteCount = 0;
  QString html = QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
  if (file_ && !file_->DefaultTopic().empty()) {
    const QString start = PageUrl(Cp1252ToUtf8(file_->DefaultTopic())).toString();
    html += QStringLiteral("<p><a href=\"%1\">%2</a></p>")
                .arg(start.toHtmlEscaped(), Text(Texts().Contents));
  }
  browser_->SetNote(html);
  browser_->setSource(QUrl(kNoteScheme + QStringLiteral(":") + QString::number(++noteCount)),
                      QTextDocument::HtmlResource);
}

void HelpWindow::FollowLink(const QUrl& link) {
  const QString scheme = link.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
      scheme == QLatin1String("mailto")) {
    QDesktopServices::openUrl(link);  // the system's browser or mail program
    return;
  }
  std::string page;
  QString fragment = link.fragment();
  if (scheme == QLatin1String("ms-its") || scheme == QLatin1String("mk")) {
    page = ResolveHelpPath("/", link.toString(QUrl::FullyDecoded).toStdString());
  } else if (link.isRelative() || scheme == kPageScheme) {
    const QUrl base =
        browser_->source().scheme() == kPageScheme ? browser_->source() : PageUrl("/");
    page = PageOf(base.resolved(link));
  } else {
    return;  // other schemes (file:, javascript:) lead nowhere
  }
  if (file_ && file_->Contains(Utf8ToCp1252(page))) {
    ShowPage(page, fragment);
  } else {
    ShowNote(Text(Texts().NoPage).arg(Shown(page), QString::fromStdString(path_)));
  }
}

// The entry of the page shown is current and bold, so that it stands out also
// while the window is not active.
void HelpWindow::SelectContentsEntry(const std::string& page) {
  const QSignalBlocker blocker(tree_);
  const QString wanted = QString::fromStdString(page);
  QTreeWidgetItem* current = nullptr;
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
    const bool match =
        current == nullptr && !wanted.isEmpty() &&
        (*it)->data(0, Qt::UserRole).toString().compare(wanted, Qt::CaseInsensitive) == 0;
    if (match) current = *it;
    QFont font = tree_->font();
    font.setBold(match);
    (*it)->setFont(0, font);
  }
  tree_->setCurrentItem(current);
}

void HelpWindow::UpdateTitle() {
  QString fileTitle = file_ ? Shown(file_->Title()) : QString();
  if (fileTitle.isEmpty()) fileTitle = QFileInfo(QString::fromStdString(path_)).fileName();
  const QString pageTitle = Shown(browser_->documentTitle().toStdString());
  setWindowTitle(pageTitle.isEmpty() || pageTitle == fileTitle
                     ? fileTitle
                     : pageTitle + QStringLiteral(" - ") + fileTitle);
}

QtHelpViewer::~QtHelpViewer() {
  // Widgets may only go while the application still exists.
  if (QCoreApplication::instance() == nullptr) return;
  for (auto& [path, window] : windows_) delete window.data();
}

HelpWindow& QtHelpViewer::WindowFor(const std::string& helpFile) {
  QPointer<HelpWindow>& window = windows_[helpFile];
  if (window.isNull()) window = new HelpWindow(helpFile);
  return *window;
}

namespace {

void Bring(HelpWindow& window) {
  // On a small screen (a laptop at 125 %) the window fits whole, frame and all.
  if (!window.isVisible()) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      const QRect free = screen->availableGeometry();
      // Its frame is not there yet; a title bar and borders take about this much.
      const QRect room = free.adjusted(0, 0, -16, -40);
      QRect wanted(window.pos(), window.size());
      if (!window.testAttribute(Qt::WA_Moved)) wanted.moveCenter(room.center());
      const QRect placed = FitOnScreen(wanted, room);
      window.resize(placed.size());
      window.move(placed.topLeft());
    }
  }
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

void QtHelpViewer::ShowContents(const std::string& helpFile) {
  HelpWindow& window = WindowFor(helpFile);
  window.ShowContents();
  Bring(window);
}

void QtHelpViewer::ShowTopic(const std::string& helpFile, const std::string& topic) {
  HelpWindow& window = WindowFor(helpFile);
  window.ShowTopic(topic);
  Bring(window);
}

void QtHelpViewer::CloseAll() {
  for (auto& [path, window] : windows_) {
    if (!window.isNull()) window->close();
  }
  windows_.clear();
}

std::vector<HelpWindow*> QtHelpViewer::Windows() const {
  std::vector<HelpWindow*> open;
  for (const auto& [path, window] : windows_) {
    if (!window.isNull()) open.push_back(window.data());
  }
  return open;
}

}  // namespace mxv
