// SPDX-License-Identifier: MIT
// The About box: name, version, build date and support address, closed by its OK button.
#pragma once

#include <QDialog>

class QFontMetrics;
class QLabel;
class QPushButton;

class TForm2 : public QDialog {
  public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    QLabel* Image1;  // application icon
    QLabel* Image2;  // banner
    QLabel* Label5;  // "FreeSoftware"
    QLabel* Label4;  // "Pazuno"
    QLabel* Label1;  // version
    QLabel* Label3;  // build date
    QLabel* Label2;  // support address
    QPushButton* Button1;

    void Button1Click();

  protected:
    // There is no cancel button, so Escape does not close the box.
    void keyPressEvent(QKeyEvent* event) override;
};

// The support address as the box shows it within `room` pixels: whole when it fits, else
// without its scheme ("https://"), else cut short with an ellipsis. The box grows only so
// far for a long address, and a cut-off address under the OK button would be worse than a
// shortened one.
QString AddressCaption(const QString& url, const QFontMetrics& metrics, int room);

// The day the game was built, as "Apr  1 1999": English month, day padded to two places.
// A reproducible build (SOURCE_DATE_EPOCH set when configuring, as dpkg-buildpackage
// does) shows the date of its source instead, so that two builds of it are the same.
QString BuildDateText();
// The same form for a time in seconds since 1970, taken in UTC.
QString BuildDateText(qint64 secondsSinceEpoch);

extern TForm2* Form2;
