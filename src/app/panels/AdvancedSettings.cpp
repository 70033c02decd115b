/*
 * Builds a six-row settings form in code and fills in its texts. setupUi() creates the grid, lets
 * FormRows make the labels and fields as children of the form, and stores the pointers in the
 * public members; retranslateUi() then sets captions and tool tips. The combo boxes get no items
 * here. Rows 2 and 5 hold two combo boxes side by side, so they are assembled by hand instead of
 * through FormRows::field().
 */
#include "AdvancedSettings.h"

#include "FormRows.h"
#include "gtools/widgets/combobox/GEnumComboBox.h"
#include "gtools/widgets/lineedit/GLineEdit.h"
#include "gtools/widgets/simple/GCheckBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace Ui {

// Column 0 holds the labels; fields span a single column, the default of FormRows.
static const int fieldColumn = 1;

void AdvancedSettings::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("AdvancedSettings"));
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const FormRows rows(form, gridLayout, fieldColumn);

    // field() stores the new label through the pointer passed to it and returns the new field, so
    // one call sets both members.
    textureSubPathLineEdit
        = rows.field<GLineEdit>(0, &textureSubPathLabel, "textureSubPathLabel", "textureSubPathLineEdit");

    trimSpriteNamesCheckBox
        = rows.field<GCheckBox>(1, &trimSpriteNamesLabel, "trimSpriteNamesLabel", "trimSpriteNamesCheckBox");

    filteringLabel = rows.label("filteringLabel");
    // Created without a parent, because adding it to the grid in rows.add() attaches it to the
    // form. The combo boxes are children of the form from the start.
    horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    filteringXComboBox = rows.widget<GEnumComboBox>("filteringXComboBox");
    filteringYComboBox = rows.widget<GEnumComboBox>("filteringYComboBox");
    horizontalLayout_4->addWidget(filteringXComboBox);
    horizontalLayout_4->addWidget(filteringYComboBox);
    rows.add(2, filteringLabel, horizontalLayout_4, filteringXComboBox);

    filteringMinComboBox = rows.field<GEnumComboBox>(3, &minFilterLabel, "minFilterLabel", "filteringMinComboBox");

    filteringMagComboBox = rows.field<GEnumComboBox>(4, &magFilterLabel, "magFilterLabel", "filteringMagComboBox");

    javaWrapLabel = rows.label("javaWrapLabel");
    javaWrapLayout = new QHBoxLayout;
    javaWrapLayout->setObjectName(QStringLiteral("javaWrapLayout"));
    javaWrapLayout->setContentsMargins(0, 0, 0, 0);
    // T comes before S to match the caption "Wrap t/s".
    wrapTComboBox = rows.widget<GEnumComboBox>("wrapTComboBox");
    wrapSComboBox = rows.widget<GEnumComboBox>("wrapSComboBox");
    javaWrapLayout->addWidget(wrapTComboBox);
    javaWrapLayout->addWidget(wrapSComboBox);
    rows.add(5, javaWrapLabel, javaWrapLayout, wrapTComboBox);

    // Must come after all rows are built, since retranslateUi() dereferences the label pointers
    // set above.
    retranslateUi(form);
}

void AdvancedSettings::retranslateUi(QWidget*)
{
    // The class is not a QObject and has no tr() of its own. The English text is part of the
    // lookup key, so rewording it here also requires updating its translations.
    const auto tr = [](const char* text) { return QCoreApplication::translate("AdvancedSettings", text); };

    textureSubPathLabel->setText(tr("Texture path"));
    textureSubPathLabel->setToolTip(tr("<b>Texture path</b><p>A path put before the texture's file name inside "
                                       "the data file, for games that load textures from a sub folder.</p>"));
    trimSpriteNamesLabel->setText(tr("Trim sprite names"));
    trimSpriteNamesLabel->setToolTip(tr("<b>Trim sprite names</b><p>Removes image file extensions such as .png "
                                        "from the sprite names in the data file.</p>"));
    filteringLabel->setText(tr("Filtering"));
    filteringLabel->setToolTip(tr("<b>Filtering</b><p>The minifying and magnifying filters written by the LibGDX "
                                  "exporter.</p>"));
    minFilterLabel->setText(tr("Min Filter"));
    minFilterLabel->setToolTip(tr("<b>Min filter</b><p>The minifying filter of the AndEngine exporter.</p>"));
    magFilterLabel->setText(tr("Mag Filter"));
    magFilterLabel->setToolTip(tr("<b>Mag filter</b><p>The magnifying filter of the AndEngine exporter.</p>"));
    javaWrapLabel->setText(tr("Wrap t/s"));
    javaWrapLabel->setToolTip(tr("<b>Wrap t/s</b><p>The texture wrap modes written into the AndEngine data "
                                 "file.</p>"));
}

} // namespace Ui
