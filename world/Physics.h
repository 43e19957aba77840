#pragma once
// What moves the robots: their mass, the forces gathered once per cycle (gravity
// between robots, surface friction, fluid drag, Brownian motion, buoyancy,
// vertical gravity and the robots' own movement commands), the field edges, the
// collisions between robots, and the angle routines that ties, shots and the DNA
// share.
//
// Units: twips, cycles, mass units; a force of one Vorn accelerates one mass unit
// by one twip per cycle per cycle. Angles grow counter-clockwise on the screen,
// whose y axis points down: a heading A faces (cos A, -sin A), and AimVector holds
// (cos A, sin A).

#include <cstdint>

namespace Physics {

// Mass := Shell / 200 + Body / 1000, kept within 1..32000.
void ComputeMass(std::int16_t robot);
// The added mass of the surrounding fluid: half the mass of the fluid the robot
// displaces (0 without fluid).
void ComputeAddedMass(std::int16_t robot);

// Gathers this cycle's forces of a robot that is not fixed, in a fixed order: tiny
// velocity components zeroed, gravity between robots, friction, drag, Brownian
// motion, buoyancy, vertical gravity, movement commands.
void GatherForces(std::int16_t robot);
// The contributions, called only by GatherForces.
void PlanetEatersGravity(std::int16_t robot);
void ApplyFriction(std::int16_t robot);
void ApplyFluidDrag(std::int16_t robot);
void ApplyBrownian(std::int16_t robot);
void ApplyBuoyancy(std::int16_t robot);
void ApplyGravity(std::int16_t robot);
void ApplyMoveCommands(std::int16_t robot);

// The drag coefficient of a sphere of radius `radius` moving at `speed`, a
// function of the Reynolds number (0 without viscosity or without flow).
float DragCoefficient(float speed, float radius);

// The direction from point 1 to point 2 (screen y downward), within -pi/2..3pi/2
// and not normalised; 0 for coincident points.
float AngleTo(float x1, float y1, float x2, float y2);
// An angle brought into 0..2pi, both ends included; 0 for a non-finite angle.
float NormaliseAngle(float a);
// a - b brought into -pi..pi by at most one correction each way (for arguments
// within 0..2pi).
float AngleDifference(float a, float b);

// Keeps the robot inside the field, or carries its organism across an edge that
// wraps.
void EdgeCollision(std::int16_t robot);
// Lets the robot bounce off every live robot of a higher slot that overlaps it.
void RobotCollisions(std::int16_t robot);
// The bounce of two overlapping robots a and b (b above a).
void CollisionResponse(std::int16_t a, std::int16_t b);

}  // namespace Physics

// ---------------------------------------------------------------------------
// Tie springs and tie angles.

namespace Physics {

// Every tie of the robot: cut when the bodies are more than 1000 twips apart, its
// lifetime stepped (cut at 1, hardened at -1), and outside a dead zone of 20 twips
// around the rest length a spring and a damping force on the robot itself.
void TieSprings(std::int16_t robot);
// Each angle-fixed tie turns robot and partner so that the partner stays at the
// held angle from the robot's aim; the spin is set from the summed excess error.
void HoldTieAngles(std::int16_t robot);

}  // namespace Physics
