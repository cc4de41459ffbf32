#pragma once
#include <array>
#include <cstdint>

#include <QColor>
#include <QFont>

#include "core/flag.h"
#include "core/state.h"
#include "ui/channel_panel.h"
#include "ui/widget_updates.h"

namespace kelvora {

// The 100 ms redraw of one channel's panel from the state (tmrState): in full
// while the channel communicates, blanked otherwise. It writes one value back,
// the channel's AlarmCode.
class PanelRefresh {
 public:
  PanelRefresh(State& state, ChannelPanel& panel, Channel channel);

  void onTimer();
  void subChannel_Display();
  void subChannel_Blank();

 private:
  void subLoadState_Display(std::int16_t loadState);
  void subAlarm_Display(Flag show);
  void showEndBanner(const ChannelRun& run);
  void subTestButton_State(Flag enable, Flag testing);
  void subSyncCheck_State(Flag enable);

  State& state_;
  ChannelPanel& panel_;
  Channel ch_;
  QColor face_;
  QColor greyText_;
  QColor buttonText_;

  ShownLabel useModel_, control_, testMode_, testData_, testSymbol_;
  ShownLabel pvVolt_, endVolt_, pvAmp_, pvWat_, pvOhm_;
  ShownLabel loadState_, alarm_, time_, finish_, step_;
  ShownColour loadStateFace_, alarmFace_, startFace_, endFace_, syncText_, finishFace_;
  std::string resumedShown_;        // the elapsed time's tooltip
  const char* alarmTipShown_ = "";  // the alarm field's tooltip
  std::string_view finishTipShown_;  // the end banner's tooltip, a fixed text
  QFont endFont_;                    // the banner's font for the ends reached
  EndBannerLook::Kind finishKindShown_ = EndBannerLook::Reached;
};

}  // namespace kelvora
