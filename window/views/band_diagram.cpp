/*
 * Draws the energy levels of one stored record as horizontal lines and keeps a slider, a text
 * field and a caption in step with it. A slider move goes straight to ShowRecord, while typed
 * temperatures and new results go through ShowTemperature, which finds the nearest record first.
 * The view keeps a pointer to the state it was last given and reads the records through it at each
 * move, so that state must stay alive while the view is in use.
 */
#include "window/views/band_diagram.h"

#include <algorithm>
#include <vector>

#include <qwt_scale_div.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "window/app/number_locale.h"
#include "window/charts/physics_chart.h"
#include "window/views/physics_curves.h"
#include "window/views/validity_zones.h"

namespace carrier {

namespace {

constexpr double kMarginEV = 0.05;

QString Kelvin(double T, char separator) { return QString::fromStdString(FormatKelvin(T, separator)); }

}  // namespace

BandDiagramView::BandDiagramView(const QLocale& locale, QWidget* parent)
    : QWidget(parent),
      chart_(new PhysicsChart(tr("バンド図"), QStringLiteral("E[eV]"), locale)),
      slider_(new QSlider(Qt::Horizontal)),
      field_(new QLineEdit()),
      caption_(new QLabel()),
      decimalSeparator_(DecimalSeparator(locale)) {
  chart_->setObjectName(QStringLiteral("BandDiagramChart"));
  chart_->SetReadOutEnabled(false);  // x is no temperature here
  chart_->enableAxis(QwtPlot::xBottom, false);
  slider_->setObjectName(QStringLiteral("BandDiagramSlider"));
  slider_->setEnabled(false);
  field_->setObjectName(QStringLiteral("BandDiagramT"));
  field_->setMaximumWidth(90);
  field_->setToolTip(tr("温度 [K] を入れて Enter: いちばん近い記録を表示します"));
  caption_->setObjectName(QStringLiteral("BandDiagramCaption"));

  auto* controls = new QHBoxLayout();
  controls->addWidget(new QLabel(QStringLiteral("T[K]")));
  controls->addWidget(field_);
  controls->addWidget(slider_, 1);
  controls->addWidget(caption_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chart_, 1);
  layout->addLayout(controls);

  connect(slider_, &QSlider::valueChanged, this, &BandDiagramView::ShowRecord);
  connect(field_, &QLineEdit::returnPressed, this, &BandDiagramView::FieldEntered);
}

void BandDiagramView::ResultsChanged(const SimulationState& s) {
  state_ = &s;
  const int count = std::clamp(s.recordCount, 0, kTableCapacity);
  {
    // A shorter range can clamp the slider and emit valueChanged. ShowRecord would then take the
    // clamped record's temperature for the user's choice: with 300 records cut to 100, a slider at
    // 200 would jump to 99 and wantedT_ with it.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, std::max(count - 1, 0));
    slider_->setEnabled(count > 0);
  }
  // The same scale at every temperature, so that moving the slider shows the
  // levels move: from below Ev to above the highest level of any record.
  const BandDiagram low = BandDiagramAt(s, 0), high = BandDiagramAt(s, 1e300);
  if (low.found) {
    // Both ends start from 0, so the axis takes in the energy zero. Levels from 0 to 1.12 eV give
    // a scale from -0.05 to 1.17.
    double top = 0, bottom = 0;
    for (const BandDiagram* d : {&low, &high})
      for (const NamedLevel& l : d->levels) {
        top = std::max(top, l.eV);
        bottom = std::min(bottom, l.eV);
      }
    chart_->SetFixedLeftScale(bottom - kMarginEV, top + kMarginEV, 0.2);
  }
  if (!ShowTemperature(wantedT_)) {
    shown_ = BandDiagram();
    chart_->ShowCurves({});
    caption_->setText(tr("記録がありません"));
  }
}

bool BandDiagramView::ShowTemperature(double T) {
  if (state_ == nullptr) return false;
  const BandDiagram d = BandDiagramAt(*state_, T);
  if (!d.found) return false;
  // The temperature asked for is kept, not the record's: with 310 asked and 300 nearest, a later
  // run that has a record at 310 shows that one.
  wantedT_ = T;
  // ShowRecord is called directly below, because setValue emits nothing when the value is
  // unchanged; blocking keeps it from running twice otherwise.
  const QSignalBlocker quiet(slider_);
  slider_->setValue(d.record);
  ShowRecord(d.record);
  return true;
}

void BandDiagramView::ShowRecord(int index) {
  if (state_ == nullptr || index < 0 || index >= std::min(state_->recordCount, kTableCapacity)) return;
  shown_ = BandDiagramAt(*state_, state_->resultTable[static_cast<std::size_t>(index)].T);
  if (!shown_.found) return;
  // A slider move is a choice by the user; a call through ShowTemperature must leave the wanted
  // temperature as asked.
  if (sender() == slider_) wantedT_ = shown_.T;
  std::vector<StyledCurve> lines;
  for (const NamedLevel& l : shown_.levels) {
    const QString title =
        QStringLiteral("%1 = %2 eV")
            .arg(QString::fromStdString(l.name), QString::fromStdString(FormatSignificant(l.eV, 6, decimalSeparator_)));
    lines.push_back({title, {{0, l.eV}, {1, l.eV}}, LevelPen(l.name, l.species)});
  }
  chart_->ShowCurves(lines);
  const QString T = Kelvin(shown_.T, decimalSeparator_);
  caption_->setText(QStringLiteral("T = %1 K").arg(T));
  // Text being typed is left alone. After Enter the field still has the focus, so it keeps the
  // typed number while the caption gives the record's temperature.
  if (!field_->hasFocus()) field_->setText(T);
}

void BandDiagramView::FieldEntered() {
  double T = 0;
  try {
    T = ParseNumber(field_->text().toStdString(), decimalSeparator_);
  } catch (const CommandError&) {
    caption_->setText(tr("温度は数で入れてください"));
    return;
  }
  if (!ShowTemperature(T)) caption_->setText(tr("記録がありません"));
}

}  // namespace carrier
