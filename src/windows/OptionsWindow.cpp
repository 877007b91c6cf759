#include "windows/OptionsWindow.h"

#include <QCheckBox>

#include "windows/Controls.h"
#include "windows/ErrorReport.h"

namespace quellmar {

OptionsWindow::OptionsWindow(MainWindow& mainWindow)
    : ToolWindow(mainWindow, QStringLiteral("optionsWindow"), QStringLiteral("Opcje"), QSize(317, 230), true,
                 QPoint(301, 244)) {
    struct Box {
        const char* name;
        QString caption;
        int top, width;
        bool checked;
    };
    const std::array<Box, 4> boxes = {{
        {"soundBox", QStringLiteral("&Odgrywaj dźwięki (gdy wygrasz/przegrasz)"), 16, 219, true},
        {"deleteWordsBox", QStringLiteral("Zezwalaj na usunięcie &wyrazów z kategorii"), 40, 225, true},
        {"deleteCategoriesBox", QStringLiteral("Zezwalaj na usunięcie &kategorii"), 64, 169, true},
        {"musicBox", QStringLiteral("O&dgrywaj w czasie gry:"), 88, 129, false},
    }};
    std::array<QCheckBox*, 4> made{};
    for (size_t i = 0; i < boxes.size(); ++i) {
        auto* box = new QCheckBox(boxes[i].caption, this);
        // Wide enough for the whole caption, whatever the width of the font.
        place(box, 8, boxes[i].top, std::max(boxes[i].width, box->sizeHint().width()), 17);
        box->setObjectName(QString::fromLatin1(boxes[i].name));
        box->setChecked(boxes[i].checked);
        watchKeys(box);
        made[i] = box;
    }
    soundBox = made[0];
    deleteWordsBox = made[1];
    deleteCategoriesBox = made[2];
    musicBox = made[3];

    okButton = place(
        new FlatButton(this, QStringLiteral("okButton"), QStringLiteral("OK"), FlatButton::Layout::GlyphLeft),
        224, 195, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(okButton, &FlatButton::clicked, this, &QWidget::close);
}

}  // namespace quellmar
