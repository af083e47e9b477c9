// The one point transformer of the program (`Transformer`): move offset,
// rotation, scaling, slant and mirroring applied to the points of the
// commands; the polar offset (`Polar`) that moves a point along an angle;
// the centre of the visible area; and the flattening of a Bezier into a
// point list for the path cutters.
#pragma once

#include "common/edit_record.h"
#include "font/outline_buffer.h"

#include <cstdint>

class PointTransformer {
  public:
    PointTransformer() { ResetTransform(); }
    virtual ~PointTransformer() = default;

    virtual void SetTransformOwner(EditRecord* record) { Owner = record; }
    // Every setting back to "leave points unchanged".
    virtual void ResetTransform();
    virtual void SetMoveOffset(int dx, int dy);
    virtual void SetRotationCentre(int x, int y);
    virtual void SetRotationAngle(int degrees);
    virtual void SetSlant(int percentX, int percentY);
    // Scale changes in percent (20 = 120 %); clears UseScaleFactors.
    virtual void SetScalePercent(int percentX, int percentY);
    // Real scale factors; sets UseScaleFactors.
    virtual void SetScaleFactors(double factorX, double factorY);
    virtual void SetMirrorX(int v);
    virtual void SetMirrorY(int v);
    // Mirror, scale, move.
    virtual void TransformPointBasic(int16_t& x, int16_t& y);
    // As the basic form, with the move offset held to one axis while Shift
    // is down (the offset is stored back): the transformation of drags.
    virtual void TransformPointBasicConstrained(int16_t& x, int16_t& y);
    // Scale, mirror, slant, rotate, move.
    virtual void TransformPoint(int16_t& x, int16_t& y);
    virtual void TransformPointConstrained(int16_t& x, int16_t& y);

    EditRecord* Owner = nullptr;
    int16_t CentreX = 0; // rotation centre, font units
    int16_t CentreY = 0;
    int16_t AngleDegrees = 0; // 0: no rotation; positive turns clockwise
    int16_t MoveX = 0;        // font units
    int16_t MoveY = 0;
    double ScaleFactorX = 1.0;
    double ScaleFactorY = 1.0;
    double AngleRadians = 0.0;
    int16_t ScalePercentX = 0; // 0 unchanged, 20 = 120 %
    int16_t ScalePercentY = 0;
    int16_t SlantX = 0; // percent
    int16_t SlantY = 0;
    int16_t MirrorXValue = 0; // x becomes MirrorXValue - x
    int16_t MirrorYValue = 0;
    uint8_t MirrorX = 0;
    uint8_t MirrorY = 0;
    uint8_t UseScaleFactors = 0;

  private:
    void ScaleStep(int32_t& x, int32_t& y) const;
    void MirrorStep(int32_t& x, int32_t& y) const;
    void SlantStep(int32_t& x, int32_t& y) const;
    void RotateStep(int32_t& x, int32_t& y) const;
    void ConstrainMove();
};

class PolarOffset {
  public:
    virtual ~PolarOffset() = default;
    virtual int SetOffsetRadii(int rx, int ry);
    // (x, y) moved by RadiusX along x and RadiusY along y at a bearing
    // (degrees, 0 up, 90 right); 0.
    virtual int OffsetPoint(int x, int y, int16_t& outX, int16_t& outY, double angle);
    virtual double SinDeg(double angle);
    virtual double CosDeg(double angle);

    double RadiusX = 0.0;
    double RadiusY = 0.0;
};

extern PointTransformer Transformer;
extern PolarOffset Polar;

// Centre of the record's visible area in font units; 0.
int ViewCentreX(const EditRecord& record, int16_t& x);
int ViewCentreY(const EditRecord& record, int16_t& y);

// The Bezier (font units) as a polyline in eighths in `buffer`, its point
// count in ContourPointCounts[0]. 0, or -1 when the buffer's room ran out
// (the list then ends at the curve's end point).
int FlattenCurveToList(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                       OutlineBuffer& buffer);
