#include "platform/qtdesktop.h"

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
        setWindowTitle(QStringLiteral("Zorbatin - Súgó"));
        resize(720, 560);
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

    void open(const QString& page)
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

void QtDesktop::showHelpTopic(const QString& topic)
{
    // One help window for the run, reused like the other windows; it stays open beside the
    // dialog that asked for it.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(m_helpFolder);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    window->open(topic.isEmpty() ? kContentsPage : topic);
}
