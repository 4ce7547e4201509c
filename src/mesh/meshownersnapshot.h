#pragma once

// The owner's settings and geometry as they were when a mesh build started,
// for the build's work off the owner's thread: edits made meanwhile cannot
// change what the build reads halfway (they restart the build).  The mesh is
// built into the triangulation given here; the console and the error word
// are the owner's and are reached on the owner's thread only.

#include "mesh/meshowner.h"

class MeshOwnerSnapshot final : public MeshOwner
{
public:
    MeshOwnerSnapshot(MeshOwner &owner, CDT &target);

    double statorOuterDiameter() const override { return m_statorOuterDiameter; }
    double statorInnerDiameter() const override { return m_statorInnerDiameter; }
    int statorNumberSlots() const override { return m_statorNumberSlots; }
    double rotorOuterDiameter() const override { return m_rotorOuterDiameter; }
    double rotorInnerDiameter() const override { return m_rotorInnerDiameter; }
    int rotorNumberPolePairs() const override { return m_rotorNumberPolePairs; }
    bool isInnerRotor() const override { return m_innerRotor; }
    int periodicity() const override { return m_periodicity; }
    double periodAngle() const override { return m_periodAngle; }
    double airgap() const override { return m_airgap; }
    double airgapMiddleRadius() const override { return m_airgapMiddleRadius; }
    const MeshSettings &meshSettings() const override { return m_meshSettings; }
    const AirGapSettings &airGapSettings() const override { return m_airGapSettings; }
    const JsShapePtrList &statorSlotGeometry() override { return m_statorSlotGeometry; }
    const JsShapePtrList &rotorPoleGeometry() override { return m_rotorPoleGeometry; }
    bool isStatorGeometryValid() const override { return m_statorGeometryValid; }
    bool isRotorGeometryValid() const override { return m_rotorGeometryValid; }
    GeometryErrors geometryErrors() const override { return m_geometryErrors; }
    const GeometryData &geometryData() const override { return m_geometryData; }
    const SubdomainList &subdomains() const override { return m_subdomains; }
    CDT &cdt() const override { return m_target; }
    ScriptEngineManager *scriptEngineManager() const override { return m_owner.scriptEngineManager(); }
    void setMeshErrors(MeshErrors errors) override { m_owner.setMeshErrors(errors); }
    void setMeshErrorFlag(MeshErrors bits, bool on) override { m_owner.setMeshErrorFlag(bits, on); }

private:
    MeshOwner &m_owner;
    CDT &m_target;
    double m_statorOuterDiameter;
    double m_statorInnerDiameter;
    int m_statorNumberSlots;
    double m_rotorOuterDiameter;
    double m_rotorInnerDiameter;
    int m_rotorNumberPolePairs;
    bool m_innerRotor;
    int m_periodicity;
    double m_periodAngle;
    double m_airgap;
    double m_airgapMiddleRadius;
    MeshSettings m_meshSettings;
    AirGapSettings m_airGapSettings;
    JsShapePtrList m_statorSlotGeometry;
    JsShapePtrList m_rotorPoleGeometry;
    bool m_statorGeometryValid;
    bool m_rotorGeometryValid;
    GeometryErrors m_geometryErrors;
    GeometryData m_geometryData;
    SubdomainList m_subdomains;
};
