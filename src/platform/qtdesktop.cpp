#include "platform/qtdesktop.h"

#include "platform/windowplacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kContentsPage = QStringLiteral("index.html");
const QSize kHelpSize(720, 560);
const QSize kSmallestHelp(360, 260);

// A page that is not there shows the viewer's own short text instead of a blank window.
class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant found = QTextBrowser::loadResource(type, name);
        if (type == QTextDocument::HtmlResource && !found.isValid()) {
            return QStringLiteral("<html><body><h2>A súgóoldal nem található</h2>"
                                  "<p>A kért oldal (%1) nincs a program súgójában.</p>"
                                  "<p><a href=\"%2\">Tartalomjegyzék</a></p></body></html>")
                .arg(name.fileName().toHtmlEscaped(), kContentsPage);
        }
        return found;
    }
};

class HelpWindow final : public QDialog {
public:
    explicit HelpWindow(const QString& folder)
    {
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(QStringLiteral("Zorbatin - Súgó"));
        resize(kHelpSize);
        m_browser = new HelpBrowser(this);
        m_browser->setObjectName(QStringLiteral("HelpBrowser"));
        m_browser->setSearchPaths({folder});
        m_browser->setOpenExternalLinks(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Bezár"));
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_browser);
        layout->addWidget(buttons);
    }

    void showPage(const QString& page)
    {
        m_browser->setSource(QUrl(page));
        show();
        raise();
        activateWindow();
    }

private:
    HelpBrowser* m_browser;
};

} // namespace

void QtDesktop::beep()
{
    QApplication::beep();
}

void QtDesktop::openUrl(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

QtDesktop::~QtDesktop()
{
    delete m_helpWindow.data(); // null when the dialog it last belonged to took it along
}

void QtDesktop::showHelpTopic(const QString& topic)
{
    // One help window for the run. A modal dialog blocks every window that is not its own, so
    // help asked for while one is open becomes a window of that dialog, placed beside it where
    // it leaves the dialog's buttons in sight.
    QWidget* caller = QApplication::activeModalWidget();
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(m_helpFolder);
    auto* window = static_cast<HelpWindow*>(m_helpWindow.data());
    const bool moved = window->parentWidget() != caller;
    if (moved)
        window->setParent(caller, window->windowFlags());
    if (caller && (moved || !window->isVisible()))
        moveBeside(*window, *caller, kHelpSize, kSmallestHelp);
    window->showPage(topic.isEmpty() ? kContentsPage : topic);
}
