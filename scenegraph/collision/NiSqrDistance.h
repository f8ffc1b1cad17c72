// Squared distances between points, segments, triangles, parallelograms and oriented boxes,
// and barycentric weights: the kernels under the collision pair tests and contact solvers.
// Single precision, no state, nothing allocated. Each returns the squared distance and writes
// the parameters of the closest points; box parameters are box coordinates, (x - centre)·axis i.
#pragma once

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/collision/NiCollisionShapes.h"

// t in [0, 1] on the segment.
float NiSqrDistPointSegment(const GePoint3& p, const NiLineSegment& segment, float& t);
// t0 on the first segment, t1 on the second. Segments whose directions' cross product has a
// squared length of 0.000001 or less count as parallel.
float NiSqrDistSegmentSegment(const NiLineSegment& segment0, const NiLineSegment& segment1, float& t0, float& t1);
// t on the segment, s0 and s1 along the parallelogram's edges.
float NiSqrDistSegmentParallelogram(const NiLineSegment& segment, const NiEdgeParallelogram& parallelogram, float& t,
                                    float& s0, float& s1);
// t on the segment, s0 and s1 along the triangle's edges.
float NiSqrDistSegmentTriangle(const NiLineSegment& segment, const NiEdgeTriangle& triangle, float& t, float& s0,
                               float& s1);
float NiSqrDistTriangleParallelogram(const NiEdgeTriangle& triangle, const NiEdgeParallelogram& parallelogram,
                                     float& triS, float& triT, float& pgS, float& pgT);

// 0 for a point inside or on the box.
float NiSqrDistPointBox(const GePoint3& p, const NiBoxBV& box, float& b0, float& b1, float& b2);
// t in [0, 1] on the segment; b0..b2 the box coordinates of the closest box point.
float NiSqrDistSegmentBox(const NiLineSegment& segment, const NiBoxBV& box, float& t, float& b0, float& b1, float& b2);

// s along edge0, t along edge1. A triangle without area (collinear or null edges) is measured
// by its three edges.
float NiSqrDistPointTriangle(const GePoint3& p, const NiEdgeTriangle& triangle, float& s, float& t);
// s along edge0, t along edge1. With parallel or null edges (determinant below 0.00001) the
// point is measured against the longer edge, the other parameter 0.
float NiSqrDistPointParallelogram(const GePoint3& p, const NiEdgeParallelogram& parallelogram, float& s, float& t);

// The weights of v0, v1 and v2 of the point projected into the triangle's plane (they sum to 1).
// A triangle without area gives non-finite weights.
void NiTriangleBarycentric(const GePoint3& v0, const GePoint3& v1, const GePoint3& v2, const GePoint3& p,
                           float weights[3]);
