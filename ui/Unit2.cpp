// SPDX-License-Identifier: MIT
#include "Unit2.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <algorithm>

#include "Application.h"
#include "BuildSettings.h"
#include "Caption.h"
#include "TextFont.h"

TForm2* Form2 = nullptr;

namespace {

constexpr int AddressFontHeight = 15;
// Designed 312 by 73. The box grows wider where the face draws the support address wider
// than the room left of OK, up to twice the designed width; OK and the banner keep their
// distance from the right edge, everything else its place from the left.
constexpr int DesignedWidth = 312;
constexpr int WidestWidth = 2 * DesignedWidth;
constexpr int Height = 73;
constexpr int AddressX = 8;
constexpr int AddressToButton = 4;
constexpr int ButtonFromRight = DesignedWidth - 232;
constexpr int BannerFromRight = DesignedWidth - 160;

int BoxWidthFor(const QString& address) {
    const int needed = AddressX + CaptionSize(TextFont(AddressFontHeight), address).width() +
                       AddressToButton + ButtonFromRight;
    return std::clamp(needed, DesignedWidth, WidestWidth);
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
    const QDate day = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, QTimeZone::utc()).date();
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
    setFont(TextFont(FormFontHeight));
    const int width = BoxWidthFor(SupportUrl());
    setFixedSize(width, Height);
    setModal(true);

    Image1 =
        MakePicture(this, "Image1", QRect(16, 8, 33, 33), QStringLiteral(":/icons/pazuno-32.png"));
    Image2 = MakePicture(this, "Image2", QRect(width - BannerFromRight, 0, 145, 25),
                         QStringLiteral(":/banner.png"));

    Label5 = MakeLabel(this, "Label5", QPoint(56, 0), QStringLiteral("FreeSoftware"));
    Label4 = MakeLabel(this, "Label4", QPoint(56, 16), QStringLiteral("Pazuno"), TextFont(16));
    Label1 = MakeLabel(this, "Label1", QPoint(56, 32), QStringLiteral("Version " PAZUNO_VERSION));
    Label3 = MakeLabel(this, "Label3", QPoint(136, 32), BuildDateText());
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(width - ButtonFromRight, 40, 75, 25);

    Label2 =
        MakeLabel(this, "Label2", QPoint(AddressX, 48), QString(), TextFont(AddressFontHeight));
    const int room = Button1->x() - AddressX - AddressToButton;
    SetCaption(Label2, AddressCaption(SupportUrl(), Label2->fontMetrics(), room));
    // Enter presses the button while it has the focus, as it always has here, but the box
    // has no default button.
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this,
            [this] { RunHandler([this] { Button1Click(); }); });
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
