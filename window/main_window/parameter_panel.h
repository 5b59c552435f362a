#pragma once
// The parameter fields: Edit1 ... Edit10 in the column on the form's left with
// their names and units, and Edit11 (the read-out's temperature) on the option tab.
// The commands read and write them through carrier::ParameterFields.
#include <array>
#include <string>

#include <QString>

#include "simulation/commands/interfaces.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

namespace carrier {

// The form's controls at their fixed places, as the window lays them out.
QLabel* MakeFormLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
QLineEdit* MakeFormEdit(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
QPushButton* MakeFormButton(QWidget* parent, const char* name, const QString& caption, int x, int y);

class ParameterPanel : public ParameterFields {
 public:
  // Builds Edit1 ... Edit10 on `client`, left of the tab control at `tabLeft`.
  ParameterPanel(QWidget* client, int tabLeft);

  // Builds Edit11 on the option tab.
  QLineEdit* AddReadOutField(QWidget* optionPage);

  // The field of a parameter (kEd1 ... kReadOutTemperature); null for kNone.
  QLineEdit* Field(ParameterField field) const;
  QLineEdit* Ed1() const { return Field(ParameterField::kEd1); }
  QLineEdit* Nd1() const { return Field(ParameterField::kNd1); }
  QLineEdit* To() const { return Field(ParameterField::kTo); }
  QLineEdit* Te() const { return Field(ParameterField::kTe); }
  QLineEdit* ReadOutTemperature() const { return Field(ParameterField::kReadOutTemperature); }
  // Every field, Edit1 ... Edit11 (nulls before Edit11 is built).
  const std::array<QLineEdit*, 12>& Edits() const { return edits_; }

  std::string FieldText(ParameterField field) const override;
  void SetFieldText(ParameterField field, const std::string& text) override;

 private:
  std::array<QLineEdit*, 12> edits_{};  // by edit number; [0] unused
};

}  // namespace carrier
