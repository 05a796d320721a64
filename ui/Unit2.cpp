// SPDX-License-Identifier: MIT
#include "Unit2.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "BuildSettings.h"
#include "Fonts.h"

TForm2* Form2 = nullptr;

namespace {

constexpr int FormFontHeight = 12;

QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel* MakePicture(QWidget* parent, const char* name, QRect place, const QString& resource) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(place);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // unscaled, at the top-left
    picture->setPixmap(QPixmap(resource));
    return picture;
}

}  // namespace

QString AddressCaption(const QString& url, const QFontMetrics& metrics, int room) {
    if (metrics.horizontalAdvance(url) <= room) return url;
    QString shorter = url;
    for (const QString& scheme : {QStringLiteral("https://"), QStringLiteral("http://")})
        if (shorter.startsWith(scheme)) shorter.remove(0, scheme.size());
    if (metrics.horizontalAdvance(shorter) <= room) return shorter;
    return metrics.elidedText(shorter, Qt::ElideRight, room);
}

QString BuildDateText(qint64 secondsSinceEpoch) {
    // Month names spelt out here: the C and Qt locales would follow the user's language.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC).date();
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(months[day.month() - 1]))
        .arg(day.day(), 2)
        .arg(day.year());
}

QString BuildDateText() {
#ifdef PAZUNO_SOURCE_DATE_EPOCH
    return BuildDateText(PAZUNO_SOURCE_DATE_EPOCH);
#else
    // __DATE__ is already "Mmm dd yyyy" with the day space-padded.
    return QStringLiteral(__DATE__);
#endif
}

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("情報"));
    setFont(GothicFont(FormFontHeight));
    setFixedSize(312, 73);
    setModal(true);

    Image1 =
        MakePicture(this, "Image1", QRect(16, 8, 33, 33), QStringLiteral(":/icons/pazuno-32.png"));
    Image2 = MakePicture(this, "Image2", QRect(160, 0, 145, 25), QStringLiteral(":/banner.png"));

    Label5 = MakeLabel(this, "Label5", QPoint(56, 0), QStringLiteral("FreeSoftware"));
    Label4 = MakeLabel(this, "Label4", QPoint(56, 16), QStringLiteral("Pazuno"));
    Label4->setFont(GothicFont(16));
    Label4->adjustSize();
    Label1 = MakeLabel(this, "Label1", QPoint(56, 32), QStringLiteral("Version 0.4"));
    Label3 = MakeLabel(this, "Label3", QPoint(136, 32), BuildDateText());
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(232, 40, 75, 25);

    Label2 = MakeLabel(this, "Label2", QPoint(8, 48), QString());
    Label2->setFont(GothicFont(15));
    const int room = Button1->x() - Label2->x() - 4;
    Label2->setText(AddressCaption(SupportUrl(), Label2->fontMetrics(), room));
    Label2->adjustSize();
    // Enter presses the button while it has the focus, as it always has here, but the box
    // has no default button.
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

// Closing is requested, not done in the middle of the click: the modal loop ends once the
// button has finished with the event.
void TForm2::Button1Click() {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
