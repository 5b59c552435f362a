/*
 * Builds the parameter fields at fixed pixel positions and lets the window read and set them as
 * text by ParameterField. edits_ is indexed by the number in each field's object name: the
 * constructor fills 1 to 10, and AddReadOutField must be called to fill 11. The widgets belong to
 * their Qt parents; the panel just keeps pointers.
 */
#include "window/main_window/parameter_panel.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRect>

namespace carrier {

QLabel* MakeFormLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  // No layout sizes these labels, so this gives the label its real width, which the constructor
  // needs to measure the overflow.
  label->adjustSize();
  return label;
}

QLineEdit* MakeFormEdit(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  return edit;
}

QPushButton* MakeFormButton(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, 75, 25);
  // Enter on the focused button presses it, as Space does.
  button->setAutoDefault(true);
  return button;
}

ParameterPanel::ParameterPanel(QWidget* client, int tabLeft) {
  const struct {
    int top;
    const char* name;
    int edit;
    const char* text;
    const char* unit;
    const char* nameLabel;
    const char* unitLabel;
  } rows[] = {
      {8, "Ed1", 1, "39", "meV", "Label1", "Label11"},    {48, "Nd1", 5, "1E16", "cm^-3", "Label5", "Label12"},
      {88, "Ed2", 2, "0", "meV", "Label2", "Label13"},    {128, "Nd2", 6, "0", "cm^-3", "Label6", "Label14"},
      {168, "Na1", 7, "0", "cm^-3", "Label7", "Label15"}, {208, "Ea1", 3, "0", "meV", "Label3", "Label16"},
      {248, "Na2", 8, "0", "cm^-3", "Label8", "Label17"}, {288, "Ea2", 4, "0", "meV", "Label4", "Label18"},
      {328, "To", 9, "10", "K", "Label9", "Label19"},     {360, "Te", 10, "700", "K", "Label10", "Label20"},
  };
  // Rows stand in screen order, not in edit order: the second row, Nd1, is Edit5.
  for (const auto& row : rows) {
    MakeFormLabel(client, row.nameLabel, QString::fromLatin1(row.name), 8, row.top + 8);
    edits_[static_cast<std::size_t>(row.edit)] = MakeFormEdit(
        client, QStringLiteral("Edit%1").arg(row.edit), QString::fromLatin1(row.text), QRect(32, row.top, 105, 20));
    QLabel* unit = MakeFormLabel(client, row.unitLabel, QString::fromLatin1(row.unit), 144, row.top + 8);
    // "cm^-3" is wider than the room before the tab control in most fonts: it
    // moves left, towards the field, rather than run into the tab's border.
    const int overflow = unit->geometry().right() - (tabLeft - 2);
    // With tabLeft 200 the limit is 198: a unit ending at 203 overflows by 5 and moves from 144 to
    // 139. It stops at 138, just clear of the field, even if it still overflows.
    if (overflow > 0) unit->move(std::max(144 - overflow, 32 + 105 + 1), unit->y());
  }
  // The sweep's range is shown here, read-only and looking so; it is typed on the
  // option tab.
  for (QLineEdit* fixed : {To(), Te()}) {
    // Read-only blocks typing alone; SetFieldText still changes the text, and it can be selected
    // and copied.
    fixed->setReadOnly(true);
    QPalette look = fixed->palette();
    look.setColor(QPalette::Base, look.color(QPalette::Window));
    fixed->setPalette(look);
    fixed->setToolTip(QCoreApplication::translate("TForm1", "掃引の範囲: option タブの「刻み, To～Te」で変えられます"));
  }
}

QLineEdit* ParameterPanel::AddReadOutField(QWidget* optionPage) {
  edits_[11] = MakeFormEdit(optionPage, QStringLiteral("Edit11"), QStringLiteral("10"), QRect(16, 136, 121, 20));
  return edits_[11];
}

QLineEdit* ParameterPanel::Field(ParameterField field) const {
  const int number = EditNumber(field);
  // Null for a field whose number lies outside 1 to 11.
  return number >= 1 && number <= 11 ? edits_[static_cast<std::size_t>(number)] : nullptr;
}

// The field must have an edit, as Field's result is used unchecked here and in SetFieldText;
// ApplyFitClick leaves out kNone for this reason.
std::string ParameterPanel::FieldText(ParameterField field) const { return Field(field)->text().toStdString(); }

void ParameterPanel::SetFieldText(ParameterField field, const std::string& text) {
  Field(field)->setText(QString::fromStdString(text));
}

}  // namespace carrier
