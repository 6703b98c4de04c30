/// <amd-module name="@kovra/api/image" />
import { Resource } from './core';
import { callCommand } from './internal/command';

export interface ImageSize {
  width: number;
  height: number;
}

/** An image the shell holds for this page, named by its resource id. */
export class Image extends Resource {
  static async new(rgba: number[] | Uint8Array | ArrayBuffer, width: number, height: number): Promise<Image> {
    return new Image(await callCommand<number>('image', 'new', { rgba, width, height }));
  }

  static async fromBytes(bytes: number[] | Uint8Array | ArrayBuffer): Promise<Image> {
    return new Image(await callCommand<number>('image', 'from_bytes', { bytes }));
  }

  static async fromPath(path: string): Promise<Image> {
    return new Image(await callCommand<number>('image', 'from_path', { path }));
  }

  async rgba(): Promise<Uint8Array> {
    return new Uint8Array(await callCommand<number[]>('image', 'rgba', { rid: this.rid }));
  }

  async size(): Promise<ImageSize> {
    return callCommand<ImageSize>('image', 'size', { rid: this.rid });
  }
}

export type ImageArgument = string | Image | number[] | Uint8Array | ArrayBuffer | null;

/** The image conversion of arguments: an Image is sent as its handle. */
export function transformImage<T>(image: string | Image | T | null): string | number | T | null {
  if (image === null) return null;
  if (typeof image === 'string') return image;
  if (image instanceof Image) return image.rid;
  return image;
}
