/// <amd-module name="@kovra/api/internal/forms" />
// The argument forms of sizes and positions: plain records tagged with their
// kind, {"Logical": {...}} or {"Physical": {...}}.
import { LogicalPosition, LogicalSize, PhysicalPosition, PhysicalSize, Position, Size } from '../dpi';

export type AnySize = LogicalSize | PhysicalSize | Size;
export type AnyPosition = LogicalPosition | PhysicalPosition | Position;

export function sizeArgument(size: AnySize): ReturnType<Size['toJSON']> {
  return (size instanceof Size ? size : new Size(size)).toJSON();
}

export function positionArgument(position: AnyPosition): ReturnType<Position['toJSON']> {
  return (position instanceof Position ? position : new Position(position)).toJSON();
}
