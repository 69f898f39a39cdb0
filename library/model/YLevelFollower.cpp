/*
 * Gives both custom shapes their flat starting line, at construction and at each later reset.
 */
#include "model/YLevelFollower.h"

YLevelFollower::YLevelFollower() { ResetCustomShapes(); }

void YLevelFollower::ResetCustomShapes() {
  for (YEnvelope* shape : {&CustomAttackShape, &CustomReleaseShape}) {
    shape->DeletePoints();
    shape->SetYRange(0.0, kShapeMaxY);
    shape->ClearToPoint(kShapeLevel, kShapeLevel);
  }
}
