// The performance graph's windows: the series properties dialog editing a
// series of interface octets.
#include <QComboBox>
#include <QLineEdit>

#include "graphgui/GraphProperties.h"
#include "query/AgentProfile.h"
#include "screens/Gallery.h"

// Fills the series dialog in edit mode before show() and writes the type text into its field
// afterwards. Name, object and index must agree: 1.3.6.1.2.1.2.2.1.10 is the ifInOctets column,
// and index 3 completes the name ifInOctets.3.
KX_SCREEN(TFormGraphProperties, 0, 0) {
  auto dialog = std::make_unique<TFormGraphProperties>();
  dialog->PropFormStyle = GPFS_EDIT;
  dialog->ap->sFAgentAddress = "127.0.0.1";
  dialog->SetSeriesName("127.0.0.1:ifEntry.ifInOctets.3");
  dialog->GraphPropertyColor = 0x00FF0000;
  dialog->GraphPropertyShape = GPS_SHAPE_SOLID;
  dialog->GraphPropertyWidth = 2;
  dialog->GraphPropertyScaleIndex = kGraphDefaultScaleIndex;
  dialog->GraphPropertyNormalize = GPS_NORM_DELTA_DIV_SECOND;
  dialog->sObject = "1.3.6.1.2.1.2.2.1.10";
  dialog->sIndex = "3";
  dialog->show();
  dialog->EditType->setText("cntr32");
  return dialog;
}
